#pragma once

#include <memory>

namespace veskar {

class Application;
class HomeAccountCentre;
class HomeDashboard;
class HomeLive;
class HomePlans;
class HomeProfiles;
class HomeResources;
class HomeSupport;

/// What the screens of each area work with in the running application, one of each for the
/// application's whole life: every page and named route of an area is built over its area's
/// context, so pages made later (after a sign-in, in another language) share what the earlier
/// ones had. Built together, in the order below, and gone the other way round.
class HomeAreas {
public:
    explicit HomeAreas(Application& application);
    ~HomeAreas();

    HomeSupport& support() const { return *m_support; }
    HomePlans& plans() const { return *m_plans; }
    HomeLive& live() const { return *m_live; }
    HomeDashboard& dashboard() const { return *m_dashboard; }
    HomeAccountCentre& accountCentre() const { return *m_accountCentre; }
    HomeProfiles& profiles() const { return *m_profiles; }
    HomeResources& resources() const { return *m_resources; }

private:
    std::unique_ptr<HomeSupport> m_support;
    std::unique_ptr<HomePlans> m_plans;
    std::unique_ptr<HomeLive> m_live;
    std::unique_ptr<HomeDashboard> m_dashboard;
    std::unique_ptr<HomeAccountCentre> m_accountCentre;
    std::unique_ptr<HomeProfiles> m_profiles;
    std::unique_ptr<HomeResources> m_resources;
};

}  // namespace veskar
