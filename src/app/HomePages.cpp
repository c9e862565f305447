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
#include "app/RouteNames.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/logs/LogsPage.h"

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

}  // namespace

void registerHomePages(Application& application)
{
    // Every dashboard of the run shares one surroundings, so the banner images and a running
    // campus switch outlive a sign-out.
    application.navigation().registerPage(PageLabel::dashboard, [&application](QWidget* parent) -> QWidget* {
        HomeDashboard& dashboard = application.areas().dashboard();
        return new DashboardPage(dashboard.context(), dashboard.makeNodeSelector(), parent);
    });
    registerLivePages(application);
    // The home page is the first screen: going home closes what lies over it. The window's named
    // pages exist once the application has started.
    QObject::connect(&application, &Application::started, &application, [&application] {
        add(application.routes(), RouteNames::home, [&application]() -> QWidget* {
            application.routes().popToFirst();
            return nullptr;
        });
    });
    registerAccountCentre(application);
    registerProfilesPages(application);
    registerPlansPage(application);
    registerSupportRoutes(application);
    registerResourcesPage(application);
}

}  // namespace veskar
