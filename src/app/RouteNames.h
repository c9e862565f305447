#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// The application's named routes: the pages any screen may open by name on the window's
/// navigator. The kit's table knows no names; the application registers a page under each. A
/// route whose screen opens in a way of its own (a side sheet, a dialog, a page of the home
/// navigation) opens it itself and gives the table no page, so its push completes at once.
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
/// The home navigation's plan list, shown as its page; nothing when the navigation has none.
inline const QString plans = QStringLiteral("/plans");
/// Takes the plan's id, as a whole number: the plan is fetched behind a progress dialog and its
/// page opens; a failure, or an id below 1, shows the plan list instead.
inline const QString planDetail = QStringLiteral("/plan_detail");
/// The order list: a side sheet in desktop view, a page in mobile view.
inline const QString orders = QStringLiteral("/orders");
inline const QString noticeCenter = QStringLiteral("/notice_center");
/// Takes the notice as a map: its content under `noticeContent` and, when it has one, its title
/// under `noticeTitle`. It pops up as a dialog.
inline const QString notice = QStringLiteral("/notice");
inline const QString noticeTitle = QStringLiteral("title");
inline const QString noticeContent = QStringLiteral("content");

/// Every name, in this order.
inline QStringList all()
{
    return {home, editor, scan, customerService, tickets, ticketDetail, trafficDetail, changePassword, plans,
        planDetail, orders, noticeCenter, notice};
}

}  // namespace RouteNames

}  // namespace veskar
