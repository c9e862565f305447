#pragma once

#include "pages/editor/EditorContext.h"
#include "pages/orders/OrdersRules.h"
#include "widgets/NamedRoutes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// A text to open in the configuration editor. Without a title the editor is the catalogue's
/// "editor", said again after a change of language; without actions it has no save and is left
/// at once.
struct EditorRequest {
    QString title;
    QString content;
    EditorActions* actions = nullptr;
};

/// A notice to pop up: its content and, when it has one, its title.
struct RouteNotice {
    std::optional<QString> title;
    QString content;
};

/// The application's named routes: the pages any screen may open by name on the window's
/// navigator, each with the type of its argument. The kit's table knows no names; the
/// application registers a page under each. A route whose screen opens in a way of its own (a
/// side sheet, a dialog, a page of the home navigation) opens it itself and gives the table no
/// page, so its push completes at once.
namespace RouteNames {

inline const RouteName<> home{QStringLiteral("/home")};
/// Takes the text and who owns it; gives the text the owner closed the editor with.
inline const RouteName<EditorRequest, QString> editor{QStringLiteral("/editor")};
inline const RouteName<> scan{QStringLiteral("/scan")};
inline const RouteName<> customerService{QStringLiteral("/customer_service")};
inline const RouteName<> tickets{QStringLiteral("/tickets")};
/// Takes the ticket's id.
inline const RouteName<qint64> ticketDetail{QStringLiteral("/ticket_detail")};
inline const RouteName<> trafficDetail{QStringLiteral("/traffic_detail")};
inline const RouteName<> changePassword{QStringLiteral("/change_password")};
/// The home navigation's plan list, shown as its page; nothing when the navigation has none.
inline const RouteName<> plans{QStringLiteral("/plans")};
/// Takes the plan's id: the plan is fetched behind a progress dialog and its page opens; a
/// failure, or an id below 1, shows the plan list instead.
inline const RouteName<qint64> planDetail{QStringLiteral("/plan_detail")};
/// The order list: a side sheet in desktop view, a page in mobile view.
inline const RouteName<> orders{QStringLiteral("/orders")};
/// Takes the order the panel has made, with the amounts it is paid for.
inline const RouteName<OrdersRules::PaymentInputs> payment{QStringLiteral("/payment")};
inline const RouteName<> noticeCenter{QStringLiteral("/notice_center")};
/// Takes the notice; it pops up as a dialog.
inline const RouteName<RouteNotice> notice{QStringLiteral("/notice")};

// The pages the tools rows show: made by name for the row, which opens each in a side sheet or
// a page of its own with its title; never pushed bare.
inline const RouteName<> theme{QStringLiteral("/theme")};
inline const RouteName<> hotKeys{QStringLiteral("/hotkey")};
inline const RouteName<> applicationSettings{QStringLiteral("/application_settings")};
inline const RouteName<> about{QStringLiteral("/about")};
inline const RouteName<> backup{QStringLiteral("/backup")};
inline const RouteName<> overrideConfig{QStringLiteral("/override_config")};

/// Every name pushed, in this order.
inline QStringList all()
{
    return {home.name, editor.name, scan.name, customerService.name, tickets.name, ticketDetail.name,
        trafficDetail.name, changePassword.name, plans.name, planDetail.name, orders.name, payment.name,
        noticeCenter.name, notice.name};
}

/// Every name of a page the tools rows make, in their order on the tools page.
inline QStringList toolsPages()
{
    return {theme.name, backup.name, hotKeys.name, overrideConfig.name, applicationSettings.name, about.name};
}

}  // namespace RouteNames

}  // namespace veskar
