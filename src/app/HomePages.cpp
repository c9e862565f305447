#include "app/HomePages.h"

#include "app/Application.h"
#include "app/HomeAccountCentre.h"
#include "app/HomeAreas.h"
#include "app/HomeDashboard.h"
#include "app/HomeLive.h"
#include "app/HomePlans.h"
#include "app/HomeProfiles.h"
#include "app/HomeResources.h"
#include "app/HomeSupport.h"
#include "app/HomeTools.h"
#include "app/RouteNames.h"
#include "pages/account/AccountPage.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/logs/LogsPage.h"
#include "pages/plans/PlanListPage.h"
#include "pages/profiles/ProfilesPage.h"
#include "pages/resources/ResourcesPage.h"
#include "widgets/NamedRoutes.h"

namespace veskar {

namespace {

void registerLivePages(Application& application)
{
    application.navigation().registerPage(PageLabel::requests, [&application](QWidget* parent) -> QWidget* {
        return new RequestsPage(application.areas().live().connections(), parent);
    });
    application.navigation().registerPage(PageLabel::connections, [&application](QWidget* parent) -> QWidget* {
        return new ConnectionsPage(application.areas().live().connections(), parent);
    });
    application.navigation().registerPage(PageLabel::logs, [&application](QWidget* parent) -> QWidget* {
        return new LogsPage(application.areas().live().logs(), parent);
    });
}

// The home page is the first screen: going home closes what lies over it.
void registerHomeRoute(NamedRoutes& routes)
{
    // The home page is the first screen: going home closes what lies over it.
    add(routes, RouteNames::home, [&routes]() -> QWidget* {
        routes.popToFirst();
        return nullptr;
    });
}

}  // namespace

void registerHomePages(Application& application)
{
    // The pages are made once the application has started, over the areas it built then.
    Navigation& navigation = application.navigation();
    // Every dashboard of the run shares one surroundings, so the banner images and a running
    // campus switch outlive a sign-out.
    navigation.registerPage(PageLabel::dashboard, [&application](QWidget* parent) -> QWidget* {
        HomeDashboard& dashboard = application.areas().dashboard();
        return new DashboardPage(dashboard.context(), dashboard.makeNodeSelector(), parent);
    });
    registerLivePages(application);
    navigation.registerPage(PageLabel::profile, [&application](QWidget* parent) -> QWidget* {
        return new AccountPage(application.areas().accountCentre().context(), parent);
    });
    // Listed in no navigation of this build, as the add operations expect. Each new page follows
    // the synchronisation of its sign-in.
    navigation.registerPage(PageLabel::profiles, [&application](QWidget* parent) -> QWidget* {
        HomeProfiles& profiles = application.areas().profiles();
        profiles.followSync(application.subscriptionSync());
        return new ProfilesPage(profiles.context(), parent);
    });
    navigation.registerPage(PageLabel::plans, [&application](QWidget* parent) -> QWidget* {
        return new PlanListPage(application.areas().plans().context(), parent);
    });
    navigation.registerPage(PageLabel::resources, [&application](QWidget* parent) -> QWidget* {
        return new ResourcesPage(application.areas().resources().context(), parent);
    });
    // The window's named pages exist once the application has started.
    QObject::connect(&application, &Application::started, &application, [&application] {
        NamedRoutes& routes = application.routes();
        HomeAreas& areas = application.areas();
        registerHomeRoute(routes);
        registerAccountRoutes(areas.accountCentre(), routes);
        registerProfileRoutes(areas.profiles(), routes);
        registerPlansRoutes(areas.plans(), routes);
        registerSupportRoutes(areas.support(), routes);
        registerToolsRoutes(areas.tools(), routes);
    });
}

}  // namespace veskar
