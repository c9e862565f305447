#include "app/HomeDashboard.h"

#include "app/Application.h"
#include "app/ControllerProxiesActions.h"
#include "pages/dashboard/BannerImageCache.h"
#include "pages/dashboard/CampusNetworkSwitch.h"
#include "pages/dashboard/ProxySelector.h"
#include "panel/ApiService.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "platform/Clock.h"
#include "state/AppController.h"
#include "state/AppDialogs.h"
#include "state/DelayTests.h"
#include "state/GlobalState.h"
#include "state/UrlLauncher.h"

namespace veskar {

HomeDashboard::HomeDashboard(Application& application) : m_images(std::make_unique<BannerImageCache>())
{
    AppController& controller = application.controller();
    auto remoteConfig = [&application]() {
        return application.remoteConfig();
    };
    auto log = [&controller](const QString& line) {
        controller.log(line);
    };
    m_campus = std::make_unique<CampusNetworkSwitch>(CampusNetworkSwitch::Services{&application.providers(),
        &application.state().preferences(), remoteConfig, [&controller] { controller.updateClashConfigDebounce(); },
        [&controller] { return controller.restartCore(); },
        [&controller](const Profile& profile) { return controller.updateProfile(profile); }, log});

    DashboardContext& c = m_context;
    c.providers = &application.providers();
    c.selectors = &application.selectors();
    c.controller = &controller;
    c.configStatus = &application.configStatus();
    c.subscriptionStatus = &application.subscriptionStatus();
    c.userInfo = &application.userInfo();
    c.subscribeInfo = &application.subscribeInfo();
    c.images = m_images.get();
    c.campus = m_campus.get();
    c.clock = &SystemClock::instance();
    c.updateStatus = [&controller](bool start) {
        return controller.updateStatus(start);
    };
    c.savePreferences = [&controller] {
        controller.savePreferences();
    };
    c.savePreferencesDebounce = [&controller] {
        controller.savePreferencesDebounce();
    };
    c.changeMode = [&controller](Mode mode) {
        controller.changeMode(mode);
    };
    c.updateLocalIp = [&controller] {
        return controller.updateLocalIp();
    };
    c.remoteConfig = remoteConfig;
    ApiService& api = application.api();
    c.fetchNotices = [&api] {
        return api.fetchNotices();
    };
    // Banner links open straight in the browser; the launcher refuses anything but web links.
    UrlLauncher& launcher = application.urlLauncher();
    c.openLink = [&launcher](const QUrl& url) {
        return launcher.launch(url);
    };
    AppDialogs& dialogs = application.dialogs();
    c.confirm = [&dialogs](QWidget*, const QString& title, const QString& message) -> QCoro::Task<bool> {
        // The texts are copied before the first wait: the caller's go when it returns.
        const QString asked = title;
        const QString text = message;
        auto asking = dialogs.showMessage(asked, text);
        const std::optional<bool> answer = co_await std::move(asking);
        co_return answer.value_or(false);
    };
    // The node card is made with each dashboard (one per sign-in), so it takes the
    // synchronisation of that sign-in.
    m_delayTests = std::make_unique<DelayTests>(controller, application.core());
    m_proxiesActions = std::make_unique<ControllerProxiesActions>(controller, *m_delayTests);
    ProxiesActions& proxiesActions = *m_proxiesActions;
    c.makeNodeSelector = [&application, &controller, &proxiesActions]() -> QWidget* {
        ProxySelector::Services s{ProxiesContext{application.providers(), application.selectors(), proxiesActions}};
        s.status = &application.subscriptionStatus();
        s.sync = &application.subscriptionSync();
        s.subscribeInfo = &application.subscribeInfo();
        s.toPage = [&controller](int index) {
            controller.toPage(index);
        };
        return new ProxySelector(std::move(s));
    };
    // The notice dialog and centre and the plan screens are not built yet; their controls do
    // nothing until they are.
    c.log = log;
}

HomeDashboard::~HomeDashboard() = default;

}  // namespace veskar
