#pragma once

#include "pages/dashboard/DashboardContext.h"

#include <memory>

class QWidget;

namespace veskar {

class AppDashboardPanel;
class Application;
class ControllerDashboardActions;
class ControllerProxiesActions;
class DelayTests;

/// What the dashboard works with in the running application: the panel data and the actions
/// carried out by the controller, the account notifiers, with the banner images, the
/// campus-network switch and the node delay tests that last as long as the application (every
/// dashboard of the run shares them).
class HomeDashboard {
public:
    explicit HomeDashboard(Application& application);
    ~HomeDashboard();
    HomeDashboard(const HomeDashboard&) = delete;
    HomeDashboard& operator=(const HomeDashboard&) = delete;

    const DashboardContext& context() const { return *m_context; }
    /// The node card for a new dashboard; it follows the synchronisation of the sign-in it is
    /// made in.
    QWidget* makeNodeSelector() const;

private:
    Application& m_application;
    std::unique_ptr<AppDashboardPanel> m_panel;
    std::unique_ptr<ControllerDashboardActions> m_actions;
    std::unique_ptr<BannerImageCache> m_images;
    std::unique_ptr<CampusNetworkSwitch> m_campus;
    std::unique_ptr<DelayTests> m_delayTests;
    std::unique_ptr<ControllerProxiesActions> m_proxiesActions;
    std::unique_ptr<DashboardContext> m_context;
    std::unique_ptr<CoreSettingsContext> m_coreSettings;
};

}  // namespace veskar
