/*
 * Connects the tray, hotkey, system-proxy and window managers to a real store through the link,
 * with fakes standing in for the desktop and the controller. Constructing the link applies the
 * store's current values, and later writes to a provider travel through the link to the matching
 * manager and end in a fake. Proxy and start-up changes finish asynchronously, so those are waited
 * for, while hotkeys are checked at once.
 */
#include "shell/ShellStoreLink.h"
#include "fakes/FakeAutoLaunch.h"
#include "fakes/FakeHotKeys.h"
#include "fakes/FakeShellController.h"
#include "fakes/FakeSystemProxy.h"
#include "fakes/FakeTrayService.h"
#include "shell/HotKeyManager.h"
#include "shell/ProxyManager.h"
#include "shell/SystemProxyChannel.h"
#include "shell/TrayManager.h"
#include "shell/Window.h"
#include "shell/WindowManager.h"
#include "support/AwaitTask.h"
#include "support/StateFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// The managers over a real store with its notifiers and selectors.
struct StoreLinkFixture : testing::Test {
    StoreLinkFixture()
    {
        system.setting = SystemProxySetting::local(7890, {});  // left by an earlier run
        fixture.providers->hotKeyActions.set(
            {HotKeyAction{HotAction::start, 0x70004, {KeyboardModifier::control, KeyboardModifier::alt}}});
    }

    StateFixture fixture;
    QWidget widget;
    Window window{&widget, nullptr};
    FakeShellController controller;
    FakeTrayService service;
    // Each manager keeps to what is declared above it, so members are built after the objects they
    // are given and destroyed before them.
    TrayManager tray{service, controller, window, nullptr, [] {
                         return true;
                     }};
    FakeHotKeys hotKeys;
    HotKeyManager hotKeyManager{&hotKeys, controller};
    FakeSystemProxy system;
    SystemProxyChannel channel{system};
    ProxyManager proxyManager{&channel, controller};
    FakeAutoLaunch autoLaunch;
    WindowManager windowManager{window, controller, nullptr, &autoLaunch, nullptr, {1h, 0ms}};
};

TEST_F(StoreLinkFixture, ManagersFollowTheStore)
{
    ShellStoreLink link(*fixture.providers, *fixture.selectors, {&tray, &hotKeyManager, &proxyManager, &windowManager});
    // The current hotkey list and system-proxy state are applied at once.
    EXPECT_EQ(hotKeys.registered.size(), 1u);
    // The leftover on port 7890 is taken away by an asynchronous call. Checking before the manager
    // has finished could still see the old setting.
    ASSERT_TRUE(waitUntil([&] { return !proxyManager.updating(); }));
    EXPECT_FALSE(system.setting.useServers);
    EXPECT_TRUE(controller.calls.isEmpty());

    // The run starts with the system-proxy setting on (its default).
    fixture.providers->runTime.set(1);
    ASSERT_TRUE(waitUntil([&] { return system.setting.useServers; }));
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("updateTray")});

    fixture.providers->hotKeyActions.set({});
    // An emptied list has to release the key registered at construction, not merely add nothing.
    EXPECT_TRUE(hotKeys.registered.empty());

    fixture.providers->appSetting.update([](AppSettingProps s) {
        s.autoLaunch = true;
        return std::optional(s);
    });
    EXPECT_TRUE(waitUntil([&] { return autoLaunch.isEnabled(); }));
}

}  // namespace
}  // namespace veskar
