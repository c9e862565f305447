#include "pages/dashboard/SystemProxyCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/NetworkSheet.h"
#include "state/StateProviders.h"
#include "widgets/Sheets.h"
#include "widgets/TooltipText.h"

namespace veskar {

namespace {

void systemProxyCardWrite(StateProviders& p, bool on)
{
    p.networkSetting.update([on](const NetworkProps& n) -> std::optional<NetworkProps> {
        if (n.systemProxy == on) {
            return std::nullopt;
        }
        NetworkProps next = n;
        next.systemProxy = on;
        return next;
    });
}

}  // namespace

SystemProxyCard::SystemProxyCard(const DashboardContext& context, QWidget* parent)
    : SwitchCard(Info{appLocalizations().systemProxy(), QStringLiteral("shuffle")}, appLocalizations().options(), false,
          parent),
      m_context(context)
{
    setObjectName(QStringLiteral("systemProxyCard"));
    StateProviders& p = context.providers;
    bindValue(
        p.networkSetting, [&p] { return p.networkSetting.value().systemProxy; },
        [&p](bool on) { systemProxyCardWrite(p, on); });
    connect(this, &SwitchCard::pressed, this,
        [this] { Sheets::showSheet(this, settingsBody(m_context), appLocalizations().systemProxy()); });
}

QWidget* SystemProxyCard::settingsBody(const DashboardContext& context)
{
    return networkSheetBody(context, {QStringLiteral("systemProxy"), QStringLiteral("bypassDomain")});
}

void SystemProxyCard::retranslate()
{
    setInfo(Info{appLocalizations().systemProxy(), QStringLiteral("shuffle")});
    text()->setFullText(appLocalizations().options());
}

}  // namespace veskar
