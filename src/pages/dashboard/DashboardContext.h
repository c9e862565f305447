#pragma once

namespace veskar {

class BannerImageCache;
class CampusNetworkSwitch;
struct CoreSettingsContext;
class CoreConfigStatusNotifier;
class DashboardActions;
class DashboardPanel;
class ScreenServices;
class StateProviders;
class StateSelectors;
class SubscribeInfoNotifier;
class SubscriptionStatusNotifier;
class UserInfoNotifier;

/// What the dashboard and its cards read and call. The application hands it down; tests fill
/// it with fakes. Everything here outlives the dashboard.
struct DashboardContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    DashboardPanel& panel;
    DashboardActions& actions;
    CoreConfigStatusNotifier& configStatus;
    SubscriptionStatusNotifier& subscriptionStatus;
    UserInfoNotifier& userInfo;
    SubscribeInfoNotifier& subscribeInfo;
    /// Lasts as long as the application, so a switch under way outlives the card.
    CampusNetworkSwitch& campus;
    /// The banners' pictures; none: the banners show their placeholder.
    BannerImageCache* images = nullptr;
    /// What the network rows of the system-proxy and TUN sheets work with (they are the core
    /// settings pages' own rows); none: the sheets stay empty.
    CoreSettingsContext* coreSettings = nullptr;
};

}  // namespace veskar
