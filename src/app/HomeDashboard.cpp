#include "app/HomeDashboard.h"

#include "app/AppDashboardPanel.h"
#include "app/Application.h"
#include "app/ControllerDashboardActions.h"
#include "app/ControllerProxiesActions.h"
#include "app/HomeTools.h"
#include "pages/dashboard/BannerImageCache.h"
#include "pages/dashboard/CampusNetworkServices.h"
#include "pages/dashboard/ProxySelector.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "state/AppController.h"
#include "state/DelayTests.h"
#include "state/GlobalState.h"

namespace veskar {

HomeDashboard::HomeDashboard(Application& application)
    : m_application(application), m_panel(std::make_unique<AppDashboardPanel>(application)),
      m_actions(std::make_unique<ControllerDashboardActions>(application.controller(), application.routes())),
      m_images(std::make_unique<BannerImageCache>(application.pictures())),
      m_campus(std::make_unique<CampusNetworkSwitch>(
          campusNetworkServices(application.providers(), application.state().preferences(), *m_panel, *m_actions))),
      m_delayTests(std::make_unique<DelayTests>(application.controller(), application.core())),
      m_proxiesActions(std::make_unique<ControllerProxiesActions>(application.controller(), *m_delayTests)),
      m_context(std::make_unique<DashboardContext>(DashboardContext{application.screens(), application.providers(),
          application.selectors(), *m_panel, *m_actions, application.configStatus(), application.subscriptionStatus(),
          application.userInfo(), application.subscribeInfo(), *m_campus, m_images.get()})),
      m_coreSettings(std::make_unique<CoreSettingsContext>(coreSettingsContext(application)))
{
    m_context->coreSettings = m_coreSettings.get();
}

HomeDashboard::~HomeDashboard() = default;

QWidget* HomeDashboard::makeNodeSelector() const
{
    ProxySelector::Services s(ProxiesContext{m_application.screens(), m_application.providers(),
                                  m_application.selectors(), *m_proxiesActions},
        *m_actions);
    s.status = &m_application.subscriptionStatus();
    s.sync = &m_application.subscriptionSync();
    s.subscribeInfo = &m_application.subscribeInfo();
    return new ProxySelector(std::move(s));
}

}  // namespace veskar
