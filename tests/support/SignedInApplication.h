#pragma once

#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateProviders.h"
#include "fakes/FreePort.h"
#include "pages/auth/AppRootShell.h"
#include "panel/AppFlowController.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"

#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace veskar::test {

/// The application as `main` starts it, over the development panel (remote configuration, time,
/// gateways, managed subscription) and the stand-in core, in a home folder of the test's own;
/// only the secret store and the desktop (tray, hotkeys, system proxy) are left out.
inline Application::Options panelAppOptions(const DevPanelProcess& panel, const QString& homeDir,
    const QString& corePath, SecretStore& secrets)
{
    Application::Options o;
    o.homeDir = homeDir;
    o.configSources = QStringList{panel.text("config")};
    o.timeEndpoint = panel.text("time");
    o.corePath = corePath;
    o.secrets = &secrets;
    o.useHelperService = false;
    o.useDesktop = false;
    // The core listens on a port of the test's own from the start: a running application
    // holds the build's.
    o.mixedPort = freeLoopbackPort();
    return o;
}

/// Waits for the start-up to reach the sign-in screen.
inline bool reachesSignIn(Application& app, int boundMs = 60000)
{
    AppRootShell& root = app.rootShell();
    return waitUntil([&root] { return root.view().content == RootView::Content::auth; }, boundMs);
}

/// Signs in with the panel's seeded account through the account flow and waits for the home page
/// with the managed subscription synchronised for the first time.
inline bool signsIn(Application& app, const DevPanelProcess& panel, int boundMs = 60000)
{
    const DevPanelProcess::Account account = panel.account();
    auto signingIn = app.flow().login(account.email, account.password);
    AppRootShell& root = app.rootShell();
    return waitUntil(
        [&] {
            return root.view().content == RootView::Content::home && app.homePage() &&
                app.subscriptionSync().value().initialSyncCompleted && !root.view().firstSync;
        },
        boundMs);
}

/// Starts `app` with the home pages in a window of `size` (the start stays in `starting`),
/// reaches the sign-in page, turns the language to English (and sets what `settings` changes) and
/// signs in with the seeded account; whether each step came.
inline bool startsAndSignsInInEnglish(Application& app, const DevPanelProcess& panel,
    std::optional<QCoro::Task<void>>& starting, QSize size = QSize(1100, 720),
    std::function<void(AppSettingProps&)> settings = {})
{
    if (app.takeInstanceLock() != std::nullopt) {
        return false;
    }
    registerHomePages(app);
    QSignalSpy started(&app, &Application::started);
    starting.emplace(app.start());
    if (!started.wait(30000)) {
        return false;
    }
    app.window()->resize(size);
    if (!reachesSignIn(app)) {
        return false;
    }
    app.providers().appSetting.update([&settings](AppSettingProps setting) {
        setting.locale = QStringLiteral("en");
        if (settings) {
            settings(setting);
        }
        return std::optional(setting);
    });
    return signsIn(app, panel);
}

/// The first shown widget of the type (and object name, when given) under the root, waited for.
template<class T> T* shownChild(QWidget* root, const QString& name = {}, int boundMs = 10000)
{
    T* found = nullptr;
    waitUntil(
        [&] {
            for (T* candidate : root->findChildren<T*>(name)) {
                if (candidate->isVisible()) {
                    found = candidate;
                    return true;
                }
            }
            return false;
        },
        boundMs);
    return found;
}

/// The mixed port of the test's own that the application's core listens on (given by
/// `panelAppOptions` before the core first listened).
inline quint16 ownMixedPort(Application& app)
{
    return static_cast<quint16>(app.providers().patchClashConfig.value().mixedPort);
}

}  // namespace veskar::test
