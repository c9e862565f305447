/*
 * Builds the services of the campus-network switch by wrapping the dashboard's panel and actions
 * in small callbacks.
 */
#include "pages/dashboard/CampusNetworkServices.h"

#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardPanel.h"

namespace veskar {

namespace {

QCoro::Task<QStringList> campusHostsOf(DashboardPanel& panel)
{
    auto fetch = panel.remoteConfig();
    const RemoteConfig config = co_await std::move(fetch);
    co_return config.campusHosts;
}

}  // namespace

CampusNetworkSwitch::Services campusNetworkServices(StateProviders& providers, Preferences& preferences,
    DashboardPanel& panel, DashboardActions& actions)
{
    // The lambdas hold references, and none of them runs while the bundle is built; the panel is
    // asked for its configuration each time the hosts are wanted.
    return CampusNetworkSwitch::Services{providers, preferences, [&panel] { return campusHostsOf(panel); },
        [&actions] { actions.updateClashConfigDebounce(); }, [&actions] { return actions.restartCore(); },
        [&actions](const Profile& profile) { return actions.updateProfile(profile); },
        [&actions](const QString& text) {
            actions.log(text);
        }};
}

}  // namespace veskar
