/*
 * Passes the stored request to the host's dialog on activation and turns the outcome into a
 * signal.
 */
#include "widgets/InputRow.h"

#include "widgets/DialogOutcome.h"

namespace veskar {

InputRow::InputRow(const QString& title, ListItemHost* host, QWidget* parent)
    : HostedRow(title, host, parent), m_request{title, {}, {}, {}}
{
    setObjectName(QStringLiteral("inputRow"));
    relayout();
}

void InputRow::onActivated()
{
    // Each tap opens a new dialog.
    reportWhenClosed(host()->showInputDialog(m_request), this, [](InputRow& row, std::optional<QString> text) {
        // Tests for a value, not for content: an empty submitted string still counts as edited.
        if (text)
            emit row.edited(*text);
        else
            emit row.dismissed();
    });
}

}  // namespace veskar
