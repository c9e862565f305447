#include "pages/dashboard/TunCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/NetworkSheet.h"
#include "state/StateProviders.h"
#include "widgets/Sheets.h"
#include "widgets/TooltipText.h"

namespace veskar {

namespace {

void tunCardWrite(StateProviders& p, const std::function<void(Tun&)>& change)
{
    p.patchClashConfig.update([&change](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        change(next.tun);
        if (next.tun == c.tun) {
            return std::nullopt;
        }
        return next;
    });
}

}  // namespace

TunCard::TunCard(const DashboardContext& context, QWidget* parent)
    : SwitchCard(Info{appLocalizations().tun(), QStringLiteral("line-chart")}, appLocalizations().options(), false,
          parent),
      m_context(context)
{
    setObjectName(QStringLiteral("tunCard"));
    StateProviders& p = context.providers;
    bindValue(
        p.patchClashConfig, [&p] { return p.patchClashConfig.value().tun.enable; },
        [&p](bool on) { tunCardWrite(p, [on](Tun& t) { t.enable = on; }); });
    connect(this, &SwitchCard::pressed, this,
        [this] { Sheets::showSheet(this, settingsBody(m_context), appLocalizations().tun()); });
}

QWidget* TunCard::settingsBody(const DashboardContext& context)
{
    return networkSheetBody(context, {QStringLiteral("tun"), QStringLiteral("tunStack")});
}

void TunCard::retranslate()
{
    setInfo(Info{appLocalizations().tun(), QStringLiteral("line-chart")});
    text()->setFullText(appLocalizations().options());
}

}  // namespace veskar
