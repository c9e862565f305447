#pragma once

#include "pages/dashboard/DashboardContext.h"

#include <memory>

namespace veskar {

class Application;
class BannerImageCache;
class CampusNetworkSwitch;
class ControllerProxiesActions;
class DelayTests;

/// What the dashboard works with in the running application: the controller's operations, the
/// account notifiers, the panel, the dialogs and the link opener, with the banner images, the
/// campus-network switch and the node delay tests that last as long as the application (every
/// dashboard of the run shares them).
class HomeDashboard {
public:
    explicit HomeDashboard(Application& application);
    ~HomeDashboard();
    HomeDashboard(const HomeDashboard&) = delete;
    HomeDashboard& operator=(const HomeDashboard&) = delete;

    const DashboardContext& context() const { return m_context; }

private:
    std::unique_ptr<BannerImageCache> m_images;
    std::unique_ptr<CampusNetworkSwitch> m_campus;
    std::unique_ptr<DelayTests> m_delayTests;
    std::unique_ptr<ControllerProxiesActions> m_proxiesActions;
    DashboardContext m_context;
};

}  // namespace veskar
