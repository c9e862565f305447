#pragma once

#include "pages/editor/EditorContext.h"
#include "pages/orders/OrdersRules.h"
#include "widgets/NamedRoutes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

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

/// How a route's page is opened.
enum class Use {
    /// Pushed on the navigator by name.
    pushed,
    /// Made by name for a tools row, which opens it in a side sheet or a page of its own with its
    /// title; never pushed bare.
    toolsPage,
};

struct Entry {
    const char* name;
    Use use;
};

/// Every route, each once: the names pushed, then the tools rows' pages in their order on the
/// tools page. A route's name below is taken from here, so a route missing here does not
/// compile; one here that the application does not register fails its test.
inline constexpr std::array kTable{
    Entry{"/home", Use::pushed},
    Entry{"/editor", Use::pushed},
    Entry{"/scan", Use::pushed},
    Entry{"/customer_service", Use::pushed},
    Entry{"/tickets", Use::pushed},
    Entry{"/ticket_detail", Use::pushed},
    Entry{"/traffic_detail", Use::pushed},
    Entry{"/change_password", Use::pushed},
    Entry{"/plans", Use::pushed},
    Entry{"/plan_detail", Use::pushed},
    Entry{"/orders", Use::pushed},
    Entry{"/payment", Use::pushed},
    Entry{"/notice_center", Use::pushed},
    Entry{"/notice", Use::pushed},
    Entry{"/theme", Use::toolsPage},
    Entry{"/backup", Use::toolsPage},
    Entry{"/hotkey", Use::toolsPage},
    Entry{"/override_config", Use::toolsPage},
    Entry{"/application_settings", Use::toolsPage},
    Entry{"/about", Use::toolsPage},
};

/// The name as the table lists it; a name the table lacks is no constant and does not compile.
consteval const char* listed(std::string_view name)
{
    for (const Entry& entry : kTable) {
        if (name == entry.name) {
            return entry.name;
        }
    }
    throw "a route's name is listed in RouteNames::kTable";
}

inline const RouteName<> home{QString::fromLatin1(listed("/home"))};
/// Takes the text and who owns it; gives the text the owner closed the editor with.
inline const RouteName<EditorRequest, QString> editor{QString::fromLatin1(listed("/editor"))};
inline const RouteName<> scan{QString::fromLatin1(listed("/scan"))};
inline const RouteName<> customerService{QString::fromLatin1(listed("/customer_service"))};
inline const RouteName<> tickets{QString::fromLatin1(listed("/tickets"))};
/// Takes the ticket's id.
inline const RouteName<qint64> ticketDetail{QString::fromLatin1(listed("/ticket_detail"))};
inline const RouteName<> trafficDetail{QString::fromLatin1(listed("/traffic_detail"))};
inline const RouteName<> changePassword{QString::fromLatin1(listed("/change_password"))};
/// The home navigation's plan list, shown as its page; nothing when the navigation has none.
inline const RouteName<> plans{QString::fromLatin1(listed("/plans"))};
/// Takes the plan's id: the plan is fetched behind a progress dialog and its page opens; a
/// failure, or an id below 1, shows the plan list instead.
inline const RouteName<qint64> planDetail{QString::fromLatin1(listed("/plan_detail"))};
/// The order list: a side sheet in desktop view, a page in mobile view.
inline const RouteName<> orders{QString::fromLatin1(listed("/orders"))};
/// Takes the order the panel has made, with the amounts it is paid for.
inline const RouteName<OrdersRules::PaymentInputs> payment{QString::fromLatin1(listed("/payment"))};
inline const RouteName<> noticeCenter{QString::fromLatin1(listed("/notice_center"))};
/// Takes the notice; it pops up as a dialog.
inline const RouteName<RouteNotice> notice{QString::fromLatin1(listed("/notice"))};

// The pages the tools rows show.
inline const RouteName<> theme{QString::fromLatin1(listed("/theme"))};
inline const RouteName<> hotKeys{QString::fromLatin1(listed("/hotkey"))};
inline const RouteName<> applicationSettings{QString::fromLatin1(listed("/application_settings"))};
inline const RouteName<> about{QString::fromLatin1(listed("/about"))};
inline const RouteName<> backup{QString::fromLatin1(listed("/backup"))};
inline const RouteName<> overrideConfig{QString::fromLatin1(listed("/override_config"))};

/// The names of the table used one way, in its order.
inline QStringList namesOf(Use use)
{
    QStringList out;
    for (const Entry& entry : kTable) {
        if (entry.use == use) {
            out.append(QString::fromLatin1(entry.name));
        }
    }
    return out;
}

/// Every name pushed, in this order.
inline QStringList all()
{
    return namesOf(Use::pushed);
}

/// Every name of a page the tools rows make, in their order on the tools page.
inline QStringList toolsPages()
{
    return namesOf(Use::toolsPage);
}

}  // namespace RouteNames

}  // namespace veskar
