#pragma once

#include "control/HomeState.h"
#include "control/MoreToolsSelectorState.h"
#include "control/NavigationItemsState.h"
#include "control/Selector.h"
#include "model/ClashConfigState.h"
#include "model/DashboardState.h"
#include "model/GroupNamesState.h"
#include "model/GroupsState.h"
#include "model/HotKeyAction.h"
#include "model/Profile.h"
#include "model/ProfilesSelectorState.h"
#include "model/ProxiesSelectorState.h"
#include "model/ProxyCardState.h"
#include "model/ProxyGroupSelectorState.h"
#include "model/ProxyState.h"
#include "model/StartButtonSelectorState.h"
#include "model/TrayState.h"
#include "proxycore/CoreParams.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace veskar {

class HomeNavigation;
class StateProviders;

/// The view-state values screens, the tray, the event relay and the system-proxy manager watch,
/// each derived from the notifiers and told only when its value changes. Selectors that views
/// rebuild often read narrowed parts (whether a run time is set, the routing mode, the mixed
/// port), so the per-second run time or a delay result rebuilds only what shows it.
class StateSelectors {
public:
    /// A page's own rule for counting as current while another page is shown, given the current
    /// page and the view mode. A plain function, so holders asking with the same rule share one
    /// selector.
    using IsCurrentPageHandler = bool (*)(PageLabel currentPage, ViewMode viewMode);
    /// A page and its rule (none: only the page itself counts).
    struct PageQuery {
        PageLabel label = PageLabel::dashboard;
        IsCurrentPageHandler handler = nullptr;
        bool operator==(const PageQuery&) const = default;
        bool operator<(const PageQuery& other) const
        {
            if (label != other.label) {
                return label < other.label;
            }
            return std::less<>()(handler, other.handler);
        }
    };

private:
    // First, so every selector below can read them while it is built.
    StateProviders& m_providers;
    const HomeNavigation* m_navigation;

public:
    /// `navigation` gives the home navigation entries; without it the navigation lists are empty.
    StateSelectors(StateProviders& providers, const HomeNavigation* navigation);
    ~StateSelectors();
    StateSelectors(const StateSelectors&) = delete;
    StateSelectors& operator=(const StateSelectors&) = delete;

    // Narrowed parts.
    Selector<bool> isStart;
    Selector<Mode> mode;
    Selector<int> mixedPort;
    Selector<bool> openLogs;
    Selector<ViewMode> viewMode;

    Selector<std::optional<Profile>> currentProfile;
    Selector<QMap<QString, QString>> selectedMap;
    Selector<GroupsState> currentGroupsState;
    Selector<GroupNamesState> groupNamesState;
    Selector<ProxiesSelectorState> proxiesSelectorState;
    Selector<TrayState> trayState;
    Selector<ProxyState> proxyState;
    Selector<ClashConfigState> clashConfigState;
    Selector<CoreState> coreState;
    Selector<DashboardState> dashboardState;
    Selector<NavigationItemsState> navigationsState;
    Selector<NavigationItemsState> currentNavigationsState;
    Selector<HomeState> homeState;
    Selector<MoreToolsSelectorState> moreToolsSelectorState;
    Selector<StartButtonSelectorState> startButtonSelectorState;
    Selector<ProfilesSelectorState> profilesSelectorState;
    Selector<int> proxiesColumns;

    // Families.
    /// A group's stored choice in the current profile, or nothing.
    SelectorFamily<QString, std::optional<QString>> proxyName;
    SelectorFamily<QString, std::optional<QString>> selectedProxyName;
    SelectorFamily<QString, ProxyCardState> proxyCardState;
    /// Proxy name and the test address asked for (nothing: the setting's).
    SelectorFamily<std::pair<QString, std::optional<QString>>, std::optional<int>> delay;
    SelectorFamily<QString, ProxyGroupSelectorState> proxyGroupSelectorState;
    /// A node's name and type.
    SelectorFamily<std::pair<QString, QString>, QString> proxyDesc;
    SelectorFamily<HotAction, HotKeyAction> hotKeyAction;
    SelectorFamily<PageQuery, bool> isCurrentPage;

    // One-off reads of the same values.
    std::optional<QString> getProxyName(const QString& groupName) const;
    std::optional<QString> getSelectedProxyName(const QString& groupName) const;
    QString getRealTestUrl(const std::optional<QString>& testUrl) const;
    ProxyCardState getProxyCardState(const QString& proxyName) const;
    /// The delay shown for a node: the measured value times 0.3, rounded half away from zero;
    /// 0, -1 (failed) and nothing unchanged. A positive measurement never shows as 0, which
    /// would read as "still testing".
    std::optional<int> getDelay(const QString& proxyName, const std::optional<QString>& testUrl) const;
    QString getProxyDesc(const QString& proxyName, const QString& type) const;
    HotKeyAction getHotKeyAction(HotAction action) const;
    bool getIsCurrentPage(const PageQuery& query) const;

    /// The shown value of a measured delay.
    static std::optional<int> shownDelay(const std::optional<int>& measured);
    /// Grid columns of the proxies view for a width and layout.
    static int proxiesColumnsFor(double viewWidth, ProxiesLayout layout);
    /// Whether a group name is a global group's ("GLOBAL", or containing it in any case).
    static bool isGlobalGroup(const QString& groupName);
};

}  // namespace veskar
