/*
 * Assembles what the dashboards of one run share and makes a new node card on request. The panel
 * and the actions come first, because the campus switch is built over them and the context over
 * all three. Members are destroyed in reverse, so the context goes before the objects it was
 * given.
 */
#include "app/HomeDashboard.h"

#include "app/ApiDashboardPanel.h"
#include "app/ControllerDashboardActions.h"
#include "pages/dashboard/BannerImageCache.h"
#include "pages/dashboard/CampusNetworkServices.h"
#include "pages/dashboard/ProxySelector.h"
#include "panel/SubscriptionUpdateNotifier.h"

namespace veskar {

HomeDashboard::HomeDashboard(Parts parts)
    : m_proxies(parts.proxies), m_subscriptionSync(std::move(parts.subscriptionSync)),
      m_panel(std::make_unique<ApiDashboardPanel>(parts.api, std::move(parts.remoteConfig))),
      m_actions(std::make_unique<ControllerDashboardActions>(parts.controller, parts.routes)),
      m_images(std::make_unique<BannerImageCache>(parts.pictures)),
      m_campus(std::make_unique<CampusNetworkSwitch>(
          campusNetworkServices(parts.providers, parts.preferences, *m_panel, *m_actions))),
      m_context(std::make_unique<DashboardContext>(DashboardContext{parts.screens, parts.providers, parts.selectors,
          *m_panel, *m_actions, parts.configStatus, parts.subscriptionStatus, parts.userInfo, parts.subscribeInfo,
          *m_campus, m_images.get(), &parts.coreSettings}))
{ }

HomeDashboard::~HomeDashboard() = default;

QWidget* HomeDashboard::makeNodeSelector() const
{
    ProxySelector::Services s(m_proxies, *m_actions);
    s.status = &m_context->subscriptionStatus;
    // The function is called for every card and not once in the constructor, so the card gets the
    // synchronisation that is current now.
    s.sync = &m_subscriptionSync();
    s.subscribeInfo = &m_context->subscribeInfo;
    return new ProxySelector(std::move(s));
}

}  // namespace veskar
