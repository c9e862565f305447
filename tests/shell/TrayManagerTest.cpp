/*
 * Exercises the tray manager between a fake tray service and a fake controller. An update fills
 * the service with an icon state, a tooltip and a menu; choosing an entry by its identifier comes
 * back through the service and ends in a controller call, the clipboard or the window. Identifiers
 * belong to the menu last built, so the tests look them up by name after each update.
 */
#include "shell/TrayManager.h"
#include "fakes/FakeShellController.h"
#include "fakes/FakeTrayService.h"
#include "shell/Render.h"
#include "shell/Window.h"
#include "support/AwaitTask.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

struct TrayFixture : testing::Test {
    QWidget widget;
    Render render{&widget, 0ms};
    Window window{&widget, &render};
    FakeShellController controller;
    FakeTrayService service;
    // Read through the callback given to the tray, so a test can change it after construction. It
    // takes effect in the menu at the next update.
    bool signedIn = true;
    TrayManager tray{service, controller, window, &render, [this] {
                         return signedIn;
                     }};

    int idOf(const QString& name) const
    {
        for (const TrayMenuItem& item : service.menu) {
            if (item.name == name) {
                return item.id;
            }
        }
        // Means that the current menu has no such row, which the tests use to show that an entry
        // is hidden.
        return -1;
    }
};

TEST_F(TrayFixture, UpdateSetsTheIconByRunStateTheToolTipAndTheMenu)
{
    TrayState state;
    state.isStart = true;
    tray.update(state);
    EXPECT_TRUE(service.running);
    EXPECT_EQ(service.toolTip, QStringLiteral("Quorvel"));
    EXPECT_EQ(service.menu.size(), tray.menu().size());
    EXPECT_NE(idOf(QStringLiteral("tun")), -1);
    state.isStart = false;
    tray.update(state);
    EXPECT_FALSE(service.running);
    EXPECT_EQ(idOf(QStringLiteral("tun")), -1);
}

TEST_F(TrayFixture, OnlyAChangedStateRebuildsTheTray)
{
    TrayState state;
    tray.stateChanged(state);
    tray.stateChanged(state);
    state.locale = QStringLiteral("ja");  // not shown, but a new language needs new labels
    tray.stateChanged(state);
    // Three reports give two calls: the first state counts as a change, the equal second one is
    // dropped, and the new locale counts again.
    EXPECT_EQ(controller.calls, (QStringList{QStringLiteral("updateTray"), QStringLiteral("updateTray")}));
}

TEST_F(TrayFixture, ChoicesRunTheirActionsAndKeepDrawingAWhile)
{
    TrayState state;
    state.isStart = true;
    state.port = 1024;
    tray.update(state);
    // The fake controller only records, so no choice rebuilds the menu and the identifiers stay
    // valid throughout the loop.
    for (const char* name : {"start", "mode.global", "tun", "systemProxy", "autoLaunch", "exit"}) {
        service.choose(idOf(QLatin1String(name)));
    }
    EXPECT_EQ(controller.calls,
        (QStringList{QStringLiteral("updateStart"), QStringLiteral("changeMode:global"), QStringLiteral("updateTun"),
            QStringLiteral("updateSystemProxy"), QStringLiteral("updateAutoLaunch"), QStringLiteral("handleExit")}));

    service.choose(idOf(QStringLiteral("copyEnvVar")));
    // Row 9 of the running menu, counting from 0 with separators included: show, start, separator,
    // two modes, tun, systemProxy, separator, autoLaunch, copyEnvVar.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), tray.menu()[9].clipboardText);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("1024")));

    // A choice while the window is hidden and drawing paused draws again, then pauses later.
    window.hide();
    // Pausing needs the event loop even with a delay of 0 ms, hence the wait; resuming below must
    // already have happened when the choice returns.
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    service.choose(idOf(QStringLiteral("autoLaunch")));
    EXPECT_FALSE(render.paused());
    EXPECT_TRUE(waitUntil([&] { return render.paused(); }));
}

TEST_F(TrayFixture, SignedOutSwitchesBringTheWindowForward)
{
    signedIn = false;
    tray.update(TrayState{});
    service.choose(idOf(QStringLiteral("start")));
    service.choose(idOf(QStringLiteral("autoLaunch")));
    // The window was never shown by the fixture, so its being visible afterwards comes from the
    // choices.
    EXPECT_TRUE(controller.calls.isEmpty());
    EXPECT_TRUE(widget.isVisible());
}

TEST_F(TrayFixture, AChoiceFromAnOlderMenuDoesNothing)
{
    tray.update(TrayState{});
    // Taken from the first menu; the second update gives the exit row a new identifier. A manager
    // that still honoured the old one would record handleExit.
    const int old = idOf(QStringLiteral("exit"));
    tray.update(TrayState{});
    service.choose(old);
    EXPECT_TRUE(controller.calls.isEmpty());
}

TEST_F(TrayFixture, AClickOnTheIconShowsTheWindow)
{
    service.click();
    EXPECT_TRUE(widget.isVisible());
}

}  // namespace
}  // namespace veskar
