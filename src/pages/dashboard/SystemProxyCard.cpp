#include "pages/dashboard/SystemProxyCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "state/StateProviders.h"
#include "widgets/ListSection.h"
#include "widgets/Sheets.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"

#include <QScrollArea>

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
    StateProviders& p = context.providers;
    auto* row = new SwitchRow(appLocalizations().systemProxy(), p.networkSetting.value().systemProxy);
    row->setObjectName(QStringLiteral("systemProxyRow"));
    row->setSubtitle(appLocalizations().systemProxyDesc());
    QObject::connect(row, &SwitchRow::toggled, row, [&p](bool on) { systemProxyCardWrite(p, on); });
    QObject::connect(&p.networkSetting, &Watchable::changed, row,
        [row, &p] { row->setValue(p.networkSetting.value().systemProxy); });
    return generateListView(generateSection({row}));
}

void SystemProxyCard::retranslate()
{
    setInfo(Info{appLocalizations().systemProxy(), QStringLiteral("shuffle")});
    text()->setFullText(appLocalizations().options());
}

}  // namespace veskar
