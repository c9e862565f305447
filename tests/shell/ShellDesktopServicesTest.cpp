/*
 * Builds the desktop services from a tray, a start-up entry, a system-proxy channel and an
 * update-check callback, then checks that calls made on them arrive at the fakes underneath. A
 * second case passes null for the three services and no callback, and expects the same calls to do
 * nothing harmful.
 */
#include "shell/ShellDesktopServices.h"
#include "fakes/FakeAutoLaunch.h"
#include "fakes/FakeShellController.h"
#include "fakes/FakeSystemProxy.h"
#include "fakes/FakeTrayService.h"
#include "shell/SystemProxyChannel.h"
#include "shell/TrayManager.h"
#include "shell/Window.h"
#include "support/AwaitTask.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// What the controller asks at start-up and exit reaches the tray, the entry and the system.
TEST(ShellDesktopServices, ReachTheTrayTheStartUpEntryAndTheSystemProxy)
{
    QWidget widget;
    Window window(&widget, nullptr);
    FakeShellController controller;
    FakeTrayService service;
    TrayManager tray(service, controller, window, nullptr, [] { return true; });
    FakeAutoLaunch autoLaunch;
    FakeSystemProxy system;
    SystemProxyChannel proxy(system);
    int checks = 0;
    ShellDesktopServices desktop(&tray, &autoLaunch, &proxy, [&] { ++checks; });

    TrayState state;
    state.isStart = true;
    desktop.updateTray(state);
    EXPECT_TRUE(service.running);
    desktop.updateAutoLaunch(true);
    EXPECT_TRUE(autoLaunch.isEnabled());
    desktop.autoCheckUpdate();
    EXPECT_EQ(checks, 1);

    // The proxy is started on the channel itself, which remembers proxy.example.org:3128 and
    // applies port 7890. Stopping through the desktop services must then bring the remembered
    // server back, which shows that both work on the same channel.
    system.setting.httpServer = "proxy.example.org:3128";
    ASSERT_TRUE(awaitTask(proxy.startProxy(7890, {})));
    EXPECT_TRUE(awaitTask(desktop.stopSystemProxy()));
    EXPECT_EQ(system.setting.httpServer, "proxy.example.org:3128");
}

TEST(ShellDesktopServices, WithoutTheSystemsServicesNothingFails)
{
    ShellDesktopServices desktop(nullptr, nullptr, nullptr);
    desktop.updateTray(TrayState{});
    desktop.updateAutoLaunch(true);
    desktop.autoCheckUpdate();
    // With no channel there is nothing to stop, and that counts as success.
    EXPECT_TRUE(awaitTask(desktop.stopSystemProxy()));
}

}  // namespace
}  // namespace veskar
