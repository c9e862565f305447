#include "pages/dashboard/TunCard.h"

#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardContext.h"
#include "state/StateProviders.h"
#include "widgets/ListSection.h"
#include "widgets/RadioRow.h"
#include "widgets/Sheets.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"

#include <QScrollArea>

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
    StateProviders& p = context.providers;
    const AppLocalizations& texts = appLocalizations();
    auto* tun = new SwitchRow(texts.tun(), p.patchClashConfig.value().tun.enable);
    tun->setObjectName(QStringLiteral("tunRow"));
    tun->setSubtitle(texts.tunDesc());
    QObject::connect(tun, &SwitchRow::toggled, tun,
        [&p](bool on) { tunCardWrite(p, [on](Tun& t) { t.enable = on; }); });
    QList<QWidget*> stacks;
    for (const auto& entry : EnumTraits<TunStack>::entries) {
        const TunStack stack = entry.value;
        auto* row = new RadioRow(enumName(stack), static_cast<int>(stack),
            static_cast<int>(p.patchClashConfig.value().tun.stack));
        row->setObjectName(QStringLiteral("tunStack_") + row->title());
        QObject::connect(row, &RadioRow::chosen, row,
            [&p, stack] { tunCardWrite(p, [stack](Tun& t) { t.stack = stack; }); });
        QObject::connect(&p.patchClashConfig, &Watchable::changed, row,
            [row, &p] { row->setGroupValue(static_cast<int>(p.patchClashConfig.value().tun.stack)); });
        stacks.append(row);
    }
    QObject::connect(&p.patchClashConfig, &Watchable::changed, tun,
        [tun, &p] { tun->setValue(p.patchClashConfig.value().tun.enable); });
    QList<QWidget*> rows = generateSection({tun});
    rows += generateSection(stacks, texts.stackMode());
    return generateListView(rows);
}

void TunCard::retranslate()
{
    setInfo(Info{appLocalizations().tun(), QStringLiteral("line-chart")});
    text()->setFullText(appLocalizations().options());
}

}  // namespace veskar
