#include "app/HomeAreas.h"

#include "app/HomeAccountCentre.h"
#include "app/HomeAuth.h"
#include "app/HomeBackup.h"
#include "app/HomeDashboard.h"
#include "app/HomeLive.h"
#include "app/HomeLoading.h"
#include "app/HomeMain.h"
#include "app/HomePlans.h"
#include "app/HomeProfiles.h"
#include "app/HomeProxies.h"
#include "app/HomeResources.h"
#include "app/HomeSupport.h"
#include "app/HomeTools.h"

namespace veskar {

HomeAreas::HomeAreas(Parts p)
    : m_support(std::make_unique<HomeSupport>(HomeSupport::Parts{p.screens, p.api, p.state, p.userInfo, p.subscribeInfo,
          p.navigator, p.supportScheduler, p.chatSettings, p.remoteConfig})),
      m_plans(std::make_unique<HomePlans>(HomePlans::Parts{p.screens, p.api, p.controller, p.selectors, p.subscribeInfo,
          p.payments, p.home, p.navigator, p.routes})),
      m_live(std::make_unique<HomeLive>(
          HomeLive::Parts{p.screens, p.core, p.controller, p.providers, p.selectors, p.scheduler, p.window})),
      m_proxies(
          std::make_unique<HomeProxies>(HomeProxies::Parts{p.controller, p.core, p.screens, p.providers, p.selectors})),
      m_backup(std::make_unique<HomeBackup>(HomeBackup::Parts{p.screens, p.providers, p.controller})),
      m_tools(std::make_unique<HomeTools>(HomeTools::Parts{p.screens, p.providers, p.selectors, p.controller, p.routes,
          p.state, m_backup->context(), p.updateCheck, p.hotKeys})),
      m_dashboard(std::make_unique<HomeDashboard>(HomeDashboard::Parts{p.screens, p.api, p.controller, p.routes,
          p.providers, p.selectors, p.preferences, p.configStatus, p.subscriptionStatus, p.userInfo, p.subscribeInfo,
          p.pictures, m_proxies->context(), m_tools->coreSettings(), p.remoteConfig, p.subscriptionSync})),
      m_accountCentre(std::make_unique<HomeAccountCentre>(
          HomeAccountCentre::Parts{p.screens, p.api, p.controller, p.flow, p.providers, p.selectors, p.routes,
              p.credentials, p.userInfo, p.subscribeInfo, p.payments, m_tools->context(), p.remoteConfig})),
      m_profiles(std::make_unique<HomeProfiles>(HomeProfiles::Parts{p.controller, p.providers, p.selectors,
          p.profileFiles, p.core, p.picker, p.screens, p.home, p.scheduler, p.routes})),
      m_resources(std::make_unique<HomeResources>(HomeResources::Parts{p.screens, p.providers, p.core, p.paths})),
      m_auth(std::make_unique<HomeAuth>(
          HomeAuth::Parts{p.screens, p.flow, p.api, p.credentials, p.providers, p.scheduler})),
      m_main(std::make_unique<HomeMain>(HomeMain::Parts{p.flow, p.subscriptionSync, p.userInfo, p.payments,
          p.controller, p.screens, p.providers, p.selectors}))
{ }

HomeAreas::~HomeAreas() = default;

}  // namespace veskar
