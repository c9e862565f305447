#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// The application's named routes: the pages any screen may open by name on the window's
/// navigator. The kit's table knows no names; the application registers a page under each.
namespace RouteNames {

inline const QString home = QStringLiteral("/home");
inline const QString editor = QStringLiteral("/editor");
inline const QString scan = QStringLiteral("/scan");
inline const QString customerService = QStringLiteral("/customer_service");
inline const QString tickets = QStringLiteral("/tickets");
/// Takes the ticket's id, as a whole number.
inline const QString ticketDetail = QStringLiteral("/ticket_detail");
inline const QString trafficDetail = QStringLiteral("/traffic_detail");
inline const QString changePassword = QStringLiteral("/change_password");

/// Every name, in this order.
inline QStringList all()
{
    return {home, editor, scan, customerService, tickets, ticketDetail, trafficDetail, changePassword};
}

}  // namespace RouteNames

}  // namespace veskar
