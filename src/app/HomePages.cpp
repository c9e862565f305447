#include "app/HomePages.h"

#include "app/Application.h"
#include "app/HomeAccountCentre.h"
#include "app/HomeDashboard.h"
#include "app/HomeLive.h"
#include "app/HomePlans.h"
#include "app/HomeProfiles.h"
#include "app/HomeResources.h"
#include "app/HomeSupport.h"
#include "app/HomeTools.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/logs/LogsPage.h"

#include <memory>

namespace veskar {

namespace {

// The live views share what they work with, made with the first of them.
void registerLivePages(Application& application)
{
    auto live = std::make_shared<std::unique_ptr<HomeLive>>();
    const auto liveOf = [&application, live]() -> HomeLive& {
        if (!*live)
            *live = std::make_unique<HomeLive>(application);
        return **live;
    };
    application.navigation().registerPage(PageLabel::requests,
        [liveOf](QWidget* parent) -> QWidget* { return new RequestsPage(liveOf().connections(), parent); });
    application.navigation().registerPage(PageLabel::connections,
        [liveOf](QWidget* parent) -> QWidget* { return new ConnectionsPage(liveOf().connections(), parent); });
    application.navigation().registerPage(PageLabel::logs,
        [liveOf](QWidget* parent) -> QWidget* { return new LogsPage(liveOf().logs(), parent); });
}

}  // namespace

void registerHomePages(Application& application)
{
    // The dashboard's surroundings are made with the first dashboard (the application has started
    // by then) and shared by every later one, so the banner images and a running campus switch
    // outlive a sign-out.
    auto dashboard = std::make_shared<std::unique_ptr<HomeDashboard>>();
    application.navigation().registerPage(PageLabel::dashboard, [&application, dashboard](QWidget* parent) -> QWidget* {
        if (!*dashboard)
            *dashboard = std::make_unique<HomeDashboard>(application);
        return new DashboardPage((*dashboard)->context(), (*dashboard)->makeNodeSelector(), parent);
    });
    registerLivePages(application);
    registerAccountCentre(application);
    registerProfilesPages(application);
    registerPlansPage(application);
    registerSupportRoutes(application);
    registerResourcesPage(application);
}

}  // namespace veskar
