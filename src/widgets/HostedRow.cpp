/*
 * Chooses the row's host; m_ownHost is declared before m_host, so it is constructed before orOwn
 * receives it.
 */
#include "widgets/HostedRow.h"

#include "widgets/NavigatorListItemHost.h"

namespace veskar {

HostedRow::HostedRow(const QString& title, ListItemHost* host, QWidget* parent)
    : ListItem(title, parent), m_host(NavigatorListItemHost::orOwn(host, this, m_ownHost))
{ }

HostedRow::~HostedRow() = default;

}  // namespace veskar
