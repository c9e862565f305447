/*
 * Lists the offered outbound modes as radio rows and keeps their selection in step with the mode
 * selector. A mode's index in OutboundModeChoice::offered() is both its radio value and its place
 * in m_rows, so lookup, selection and translation all rely on that order. A tap passes the mode on
 * and then reads the selector back.
 */
#include "pages/dashboard/OutboundModeCard.h"

#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/OutboundModeChoice.h"
#include "widgets/RadioRow.h"

#include <QVBoxLayout>

namespace veskar {

OutboundModeCard::OutboundModeCard(const DashboardContext& context, QWidget* parent)
    : DashboardCard(184, parent), m_context(context)
{
    setObjectName(QStringLiteral("outboundModeCard"));
    setInfo(Info{appLocalizations().outboundMode(), QStringLiteral("call-split")});
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 0, 4, 8);
    column->setSpacing(0);
    const QList<Mode> modes = OutboundModeChoice::offered();
    for (int i = 0; i < modes.size(); ++i) {
        const Mode mode = modes[i];
        const QString name = enumName(mode);
        // The group value -1 matches no row, so nothing is selected until refresh() runs below.
        auto* row = new RadioRow(appLocalizations().lookupKey(name), i, -1);
        row->setObjectName(QStringLiteral("mode_") + name);
        // A tap on the mode already chosen asks again, which the controller allows.
        connect(row, &RadioRow::chosen, this, [this, mode] {
            m_context.actions.changeMode(mode);
            // The rows show what the selector holds, not what was tapped: while it still has the
            // old mode, the old row stays selected.
            refresh();
        });
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addStretch();
    setChild(body);
    connect(&context.selectors.mode, &Watchable::changed, this, &OutboundModeCard::refresh);
    refresh();
}

RadioRow* OutboundModeCard::row(Mode mode) const
{
    const qsizetype at = OutboundModeChoice::offered().indexOf(mode);
    // A mode that is not offered gives index -1 and so a null pointer.
    return at < 0 ? nullptr : m_rows.value(at);
}

void OutboundModeCard::refresh()
{
    const std::optional<int> selected = OutboundModeChoice::selectedRow(m_context.selectors.mode.value());
    for (RadioRow* row : m_rows) {
        // With global selected each row gets 1 and the second matches; with direct each gets -1
        // and none does.
        row->setGroupValue(selected.value_or(-1));
    }
}

void OutboundModeCard::retranslate()
{
    setInfo(Info{appLocalizations().outboundMode(), QStringLiteral("call-split")});
    const QList<Mode> modes = OutboundModeChoice::offered();
    for (int i = 0; i < modes.size() && i < m_rows.size(); ++i) {
        m_rows[i]->setTitle(appLocalizations().lookupKey(enumName(modes[i])));
    }
}

}  // namespace veskar
