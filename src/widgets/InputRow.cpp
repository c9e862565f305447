#include "widgets/InputRow.h"

#include <QPointer>

namespace veskar {

InputRow::InputRow(const QString& title, ListItemHost* host, QWidget* parent)
    : ListItem(title, parent), m_host(host), m_request{title, {}, {}, {}}
{
    setObjectName(QStringLiteral("inputRow"));
    relayout();
}

void InputRow::onActivated()
{
    // Each tap opens a new dialog; a row removed meanwhile reports nothing.
    m_host->showInputDialog(m_request).then([self = QPointer<InputRow>(this)](std::optional<QString> text) {
        if (!self)
            return;
        if (text)
            emit self->edited(*text);
        else
            emit self->dismissed();
    });
}

}  // namespace veskar
