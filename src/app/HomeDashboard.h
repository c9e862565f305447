#pragma once

#include "pages/dashboard/DashboardContext.h"
#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace veskar {

class ApiService;
class AppController;
class ApiDashboardPanel;
class ControllerDashboardActions;
class NamedRoutes;
class Preferences;
class SubscriptionUpdateNotifier;
class WebPictures;
struct ProxiesContext;

/// What the dashboard works with in the running application: the panel data and the actions
/// carried out by the controller, the account notifiers, with the banner images and the
/// campus-network switch that last as long as the application (every dashboard of the run
/// shares them).
class HomeDashboard {
public:
    /// What the dashboard works with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        ApiService& api;
        AppController& controller;
        NamedRoutes& routes;
        StateProviders& providers;
        StateSelectors& selectors;
        Preferences& preferences;
        CoreConfigStatusNotifier& configStatus;
        SubscriptionStatusNotifier& subscriptionStatus;
        UserInfoNotifier& userInfo;
        SubscribeInfoNotifier& subscribeInfo;
        WebPictures& pictures;
        /// The node card's groups.
        const ProxiesContext& proxies;
        /// The core settings the network sheets show, shared with the tools rows.
        CoreSettingsContext& coreSettings;
        std::function<QCoro::Task<RemoteConfig>()> remoteConfig;
        /// The synchronisation of the moment (a new one comes with every sign-in).
        std::function<SubscriptionUpdateNotifier&()> subscriptionSync;
    };

    explicit HomeDashboard(Parts parts);
    ~HomeDashboard();
    HomeDashboard(const HomeDashboard&) = delete;
    HomeDashboard& operator=(const HomeDashboard&) = delete;

    const DashboardContext& context() const { return *m_context; }
    /// The node card for a new dashboard; it follows the synchronisation of the sign-in it is
    /// made in.
    QWidget* makeNodeSelector() const;

private:
    const ProxiesContext& m_proxies;
    std::function<SubscriptionUpdateNotifier&()> m_subscriptionSync;
    std::unique_ptr<ApiDashboardPanel> m_panel;
    std::unique_ptr<ControllerDashboardActions> m_actions;
    std::unique_ptr<BannerImageCache> m_images;
    std::unique_ptr<CampusNetworkSwitch> m_campus;
    std::unique_ptr<DashboardContext> m_context;
};

}  // namespace veskar
