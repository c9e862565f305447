/*
 * A tap passes the stored request to the host, which does the opening; until setRequest replaces
 * it, that request carries the row's title.
 */
#include "widgets/OpenRow.h"

namespace veskar {

OpenRow::OpenRow(const QString& title, ListItemHost* host, QWidget* parent)
    : HostedRow(title, host, parent), m_request{{}, title, {}, false, false, {}}
{
    setObjectName(QStringLiteral("openRow"));
    relayout();
}

void OpenRow::onActivated()
{
    if (host()->viewMode() == ViewMode::mobile)
        host()->openContainer(this, m_request);
    else
        host()->showExtendPage(m_request);
}

}  // namespace veskar
