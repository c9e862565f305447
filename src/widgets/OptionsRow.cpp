#include "widgets/OptionsRow.h"

#include <QPointer>

namespace veskar {

OptionsRow::OptionsRow(const QString& title, ListItemHost* host, QWidget* parent)
    : ListItem(title, parent), m_host(host), m_request{title, {}, {}, {}}
{
    setObjectName(QStringLiteral("optionsRow"));
    relayout();
}

void OptionsRow::onActivated()
{
    m_host->showOptionsDialog(m_request).then([self = QPointer<OptionsRow>(this)](std::optional<QVariant> option) {
        if (!self)
            return;
        if (option)
            emit self->chosen(*option);
        else
            emit self->dismissed();
    });
}

}  // namespace veskar
