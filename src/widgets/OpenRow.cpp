#include "widgets/OpenRow.h"

#include "widgets/NavigatorListItemHost.h"

namespace veskar {

OpenRow::OpenRow(const QString& title, ListItemHost* host, QWidget* parent)
    : ListItem(title, parent),
      m_host(NavigatorListItemHost::orOwn(host, this, m_ownHost)), m_request{{}, title, {}, false, false, {}}
{
    setObjectName(QStringLiteral("openRow"));
    relayout();
}

void OpenRow::onActivated()
{
    if (m_host->viewMode() == ViewMode::mobile)
        m_host->openContainer(this, m_request);
    else
        m_host->showExtendPage(m_request);
}

}  // namespace veskar
