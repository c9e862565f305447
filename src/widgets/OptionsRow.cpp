/*
 * Asks the host for the options dialog on a tap and turns its optional result into one signal.
 */
#include "widgets/OptionsRow.h"

#include "widgets/DialogOutcome.h"

namespace veskar {

OptionsRow::OptionsRow(const QString& title, ListItemHost* host, QWidget* parent)
    : HostedRow(title, host, parent), m_request{title, {}, {}, {}}
{
    setObjectName(QStringLiteral("optionsRow"));
    relayout();
}

void OptionsRow::onActivated()
{
    reportWhenClosed(host()->showOptionsDialog(m_request), this, [](OptionsRow& row, std::optional<QVariant> option) {
        // m_request.value keeps the old option; whoever receives chosen calls setValue to change
        // it.
        if (option)
            emit row.chosen(*option);
        else
            emit row.dismissed();
    });
}

}  // namespace veskar
