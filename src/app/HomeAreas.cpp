/*
 * Builds the areas of the home screen from one set of shared parts and owns them for as long as
 * this object lives. Each area receives only the parts it works with, copied field by field into
 * its own Parts. Most areas stand alone, but four links join them: the tools take the backup
 * context, the dashboard takes the proxies context and the core settings from the tools, and the
 * account centre takes the tools context. Those links fix the order in which the areas must be
 * built and destroyed.
 */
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

// Members are initialised in the order the class declares them, not the order written here. So
// m_backup must be declared before m_tools, m_proxies and m_tools before m_dashboard, and m_tools
// before m_accountCentre; otherwise an area would be read through a pointer not yet set.
// p.remoteConfig is passed without std::move because support, the dashboard and the account centre
// each take it. Support gets p.supportScheduler, while live, profiles and auth get p.scheduler,
// though the field is called scheduler in all four. p.home likewise becomes home for the plans and
// loading for the profiles.
HomeAreas::HomeAreas(Parts p)
    : m_support(std::make_unique<HomeSupport>(HomeSupport::Parts{
          .screens = p.screens,
          .api = p.api,
          .state = p.state,
          .userInfo = p.userInfo,
          .subscribeInfo = p.subscribeInfo,
          .navigator = p.navigator,
          .scheduler = p.supportScheduler,
          .chatSettings = p.chatSettings,
          .remoteConfig = p.remoteConfig,
      })),
      m_plans(std::make_unique<HomePlans>(HomePlans::Parts{
          .screens = p.screens,
          .api = p.api,
          .controller = p.controller,
          .selectors = p.selectors,
          .subscribeInfo = p.subscribeInfo,
          .payments = p.payments,
          .home = p.home,
          .navigator = p.navigator,
          .routes = p.routes,
      })),
      m_live(std::make_unique<HomeLive>(HomeLive::Parts{
          .screens = p.screens,
          .core = p.core,
          .controller = p.controller,
          .providers = p.providers,
          .selectors = p.selectors,
          .scheduler = p.scheduler,
          .window = p.window,
      })),
      m_proxies(std::make_unique<HomeProxies>(HomeProxies::Parts{
          .controller = p.controller,
          .core = p.core,
          .screens = p.screens,
          .providers = p.providers,
          .selectors = p.selectors,
      })),
      m_backup(std::make_unique<HomeBackup>(HomeBackup::Parts{
          .screens = p.screens,
          .providers = p.providers,
          .controller = p.controller,
      })),
      m_tools(std::make_unique<HomeTools>(HomeTools::Parts{
          .screens = p.screens,
          .providers = p.providers,
          .selectors = p.selectors,
          .controller = p.controller,
          .routes = p.routes,
          .state = p.state,
          .backup = m_backup->context(),
          .updateCheck = p.updateCheck,
          .hotKeys = p.hotKeys,
      })),
      m_dashboard(std::make_unique<HomeDashboard>(HomeDashboard::Parts{
          .screens = p.screens,
          .api = p.api,
          .controller = p.controller,
          .routes = p.routes,
          .providers = p.providers,
          .selectors = p.selectors,
          .preferences = p.preferences,
          .configStatus = p.configStatus,
          .subscriptionStatus = p.subscriptionStatus,
          .userInfo = p.userInfo,
          .subscribeInfo = p.subscribeInfo,
          .pictures = p.pictures,
          .proxies = m_proxies->context(),
          .coreSettings = m_tools->coreSettings(),
          .remoteConfig = p.remoteConfig,
          .subscriptionSync = p.subscriptionSync,
      })),
      m_accountCentre(std::make_unique<HomeAccountCentre>(HomeAccountCentre::Parts{
          .screens = p.screens,
          .api = p.api,
          .controller = p.controller,
          .flow = p.flow,
          .providers = p.providers,
          .selectors = p.selectors,
          .routes = p.routes,
          .credentials = p.credentials,
          .userInfo = p.userInfo,
          .subscribeInfo = p.subscribeInfo,
          .payments = p.payments,
          .tools = m_tools->context(),
          .remoteConfig = p.remoteConfig,
      })),
      m_profiles(std::make_unique<HomeProfiles>(HomeProfiles::Parts{
          .controller = p.controller,
          .providers = p.providers,
          .selectors = p.selectors,
          .profileFiles = p.profileFiles,
          .core = p.core,
          .picker = p.picker,
          .screens = p.screens,
          .loading = p.home,
          .scheduler = p.scheduler,
          .routes = p.routes,
      })),
      m_resources(std::make_unique<HomeResources>(HomeResources::Parts{
          .screens = p.screens,
          .providers = p.providers,
          .core = p.core,
          .paths = p.paths,
      })),
      m_auth(std::make_unique<HomeAuth>(HomeAuth::Parts{
          .screens = p.screens,
          .flow = p.flow,
          .api = p.api,
          .credentials = p.credentials,
          .providers = p.providers,
          .scheduler = p.scheduler,
      })),
      m_main(std::make_unique<HomeMain>(HomeMain::Parts{
          .flow = p.flow,
          .subscriptionSync = p.subscriptionSync,
          .userInfo = p.userInfo,
          .payments = p.payments,
          .controller = p.controller,
          .screens = p.screens,
          .providers = p.providers,
          .selectors = p.selectors,
      }))
{ }

// Defaulted here, where the includes make the area types complete, as unique_ptr needs to delete
// them. Members go in reverse order of declaration, so an area declared after one it borrows from
// is destroyed first.
HomeAreas::~HomeAreas() = default;

}  // namespace veskar
