#pragma once

#include "pages/support/CustomerServiceContext.h"
#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace veskar {

class ApiService;
class AppController;
class AppFlowController;
class AppPath;
class ClashCore;
class CoreConfigStatusNotifier;
class GlobalState;
class HomeAccountCentre;
class HomeAuth;
class HomeBackup;
class HomeDashboard;
class HomeLive;
class HomeLoading;
class HomeMain;
class HomePlans;
class HomeProfiles;
class HomeProxies;
class HomeResources;
class HomeSupport;
class HomeTools;
class HotKeyManager;
class NamedRoutes;
class Navigator;
class PaymentSuccessNotifier;
class Preferences;
class Picker;
class ProfileFiles;
class SavedCredentials;
class Scheduler;
class ScreenServices;
class StateProviders;
class StateSelectors;
class SubscribeInfoNotifier;
class SubscriptionStatusNotifier;
class SubscriptionUpdateNotifier;
class UpdateCheck;
class UserInfoNotifier;
class WebPictures;

/// What the screens of each area work with in the running application, one of each for the
/// application's whole life: every page and named route of an area is built over its area's
/// context, so pages made later (after a sign-in, in another language) share what the earlier
/// ones had. Each area names the parts it works with; all are built together, each after the
/// areas it leans on, and gone the other way round.
class HomeAreas {
public:
    /// Everything the areas work with; everything outlives them. What is made later than the
    /// areas, or anew with every sign-in, is reached through a call.
    struct Parts {
        ScreenServices& screens;
        ApiService& api;
        ClashCore& core;
        AppController& controller;
        AppFlowController& flow;
        GlobalState& state;
        Preferences& preferences;
        StateProviders& providers;
        StateSelectors& selectors;
        NamedRoutes& routes;
        /// Where the routes open.
        Navigator* navigator;
        ProfileFiles& profileFiles;
        Picker& picker;
        const AppPath& paths;
        /// The home page of the moment, its loading bar and its page switch.
        HomeLoading& home;
        SavedCredentials& credentials;
        UserInfoNotifier& userInfo;
        SubscribeInfoNotifier& subscribeInfo;
        SubscriptionStatusNotifier& subscriptionStatus;
        CoreConfigStatusNotifier& configStatus;
        PaymentSuccessNotifier& payments;
        WebPictures& pictures;
        /// The window, whose frames the live views follow.
        QWidget* window;
        /// The pauses and timers of the application's screens ("now" is the screen services').
        Scheduler& scheduler;
        /// The pauses and timers of the support screens.
        Scheduler& supportScheduler;
        /// Where the chats load their scripts from.
        ChatSettings chatSettings;
        /// The remote configuration the start-up fetched, fetched (and kept) when it has none yet.
        std::function<QCoro::Task<RemoteConfig>()> remoteConfig;
        /// The synchronisation of the moment (a new one comes with every sign-in).
        std::function<SubscriptionUpdateNotifier&()> subscriptionSync;
        /// The update check, made with the desktop layer once the window is shown.
        std::function<UpdateCheck&()> updateCheck;
        /// The system-wide hotkeys; none without the desktop layer.
        std::function<HotKeyManager*()> hotKeys;
    };

    explicit HomeAreas(Parts parts);
    ~HomeAreas();
    HomeAreas(const HomeAreas&) = delete;
    HomeAreas& operator=(const HomeAreas&) = delete;

    HomeSupport& support() const { return *m_support; }
    HomePlans& plans() const { return *m_plans; }
    HomeLive& live() const { return *m_live; }
    HomeProxies& proxies() const { return *m_proxies; }
    HomeBackup& backup() const { return *m_backup; }
    HomeTools& tools() const { return *m_tools; }
    HomeDashboard& dashboard() const { return *m_dashboard; }
    HomeAccountCentre& accountCentre() const { return *m_accountCentre; }
    HomeProfiles& profiles() const { return *m_profiles; }
    HomeResources& resources() const { return *m_resources; }
    HomeAuth& auth() const { return *m_auth; }
    HomeMain& main() const { return *m_main; }

private:
    std::unique_ptr<HomeSupport> m_support;
    std::unique_ptr<HomePlans> m_plans;
    std::unique_ptr<HomeLive> m_live;
    std::unique_ptr<HomeProxies> m_proxies;
    std::unique_ptr<HomeBackup> m_backup;
    std::unique_ptr<HomeTools> m_tools;
    std::unique_ptr<HomeDashboard> m_dashboard;
    std::unique_ptr<HomeAccountCentre> m_accountCentre;
    std::unique_ptr<HomeProfiles> m_profiles;
    std::unique_ptr<HomeResources> m_resources;
    std::unique_ptr<HomeAuth> m_auth;
    std::unique_ptr<HomeMain> m_main;
};

}  // namespace veskar
