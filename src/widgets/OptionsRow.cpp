#include "widgets/OptionsRow.h"

#include "widgets/DialogOutcome.h"
#include "widgets/NavigatorListItemHost.h"

namespace veskar {

OptionsRow::OptionsRow(const QString& title, ListItemHost* host, QWidget* parent)
    : ListItem(title, parent), m_host(NavigatorListItemHost::orOwn(host, this, m_ownHost)), m_request{title, {}, {}, {}}
{
    setObjectName(QStringLiteral("optionsRow"));
    relayout();
}

void OptionsRow::onActivated()
{
    reportWhenClosed(m_host->showOptionsDialog(m_request), this, [](OptionsRow& row, std::optional<QVariant> option) {
        if (option)
            emit row.chosen(*option);
        else
            emit row.dismissed();
    });
}

}  // namespace veskar
