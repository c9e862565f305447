#include "app/HomePages.h"

#include "app/Application.h"
#include "app/HomeDashboard.h"
#include "app/HomeTools.h"
#include "pages/dashboard/DashboardPage.h"

#include <memory>

namespace veskar {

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
    registerToolsEntry(application);
}

}  // namespace veskar
