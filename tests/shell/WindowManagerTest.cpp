/*
 * Checks how the window manager turns events of a real widget and named system calls into
 * controller calls, stored window properties and start-up changes. Moves and resizes are stored
 * once they have settled, closing is passed on for the controller to decide, and focus changes
 * pause or resume drawing. The fixture lets the events of showing the window pass first, so that
 * each test sees only what it causes itself.
 */
#include "shell/WindowManager.h"
#include "fakes/FakeAutoLaunch.h"
#include "fakes/FakeShellController.h"
#include "shell/Render.h"
#include "shell/Window.h"
#include "shell/WindowHeader.h"
#include "support/AwaitTask.h"
#include "widgets/IconButton.h"

#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

struct WindowManagerFixture : testing::Test {
    // One hour keeps a move or resize from counting as ended during a test; tests that need the
    // write to happen pass 0 ms instead.
    explicit WindowManagerFixture(WindowManagerTimings timings = {1h, 0ms})
        : manager(window, controller, &render, &autoLaunch, &ext, timings)
    {
        // The stored position matches where the widget is placed, so the setup itself is no change
        // of position.
        controller.props.left = 100;
        controller.props.top = 100;
        widget.move(100, 100);
        widget.resize(900, 600);
        window.show();
        // Delivers the events of showing the window, whose calls are then dropped. Without this
        // they would appear in the exact call lists compared below.
        QCoreApplication::processEvents();
        controller.calls.clear();
    }

    QWidget widget;
    Render render{&widget, 0ms};
    Window window{&widget, &render};
    FakeShellController controller;
    FakeAutoLaunch autoLaunch;
    WindowExtManager ext;
    // Declared last, so it is built after everything it is given and destroyed first, while the
    // window and the system calls it listens to still exist.
    WindowManager manager;
};

// A move or resize that has not ended yet stores nothing.
TEST_F(WindowManagerFixture, NothingIsWrittenWhileAMoveOrResizeGoesOn)
{
    widget.move(300, 200);
    QCoreApplication::processEvents();
    widget.move(320, 210);
    widget.resize(1000, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.propsWrites, 0);
}

struct SettledWindowManager : WindowManagerFixture {
    SettledWindowManager() : WindowManagerFixture({0ms, 0ms}) { }
};

TEST_F(SettledWindowManager, AnEndedMoveWritesThePositionAndAnEndedResizeTheSize)
{
    widget.move(320, 210);
    // Waits because the write comes from the event loop, even with a delay of 0 ms. The size must
    // come through the move unchanged, as must the position through the resize further down.
    ASSERT_TRUE(waitUntil([&] { return controller.props.left == 320; }));
    EXPECT_EQ(controller.props.top, 210);
    EXPECT_EQ(controller.props.width, 900);
    EXPECT_EQ(controller.props.height, 600);

    widget.resize(1000, 650);
    ASSERT_TRUE(waitUntil([&] { return controller.props.width == 1000; }));
    EXPECT_EQ(controller.props.height, 650);
    EXPECT_EQ(controller.props.left, 320);
}

TEST_F(SettledWindowManager, MaximisingWritesNothing)
{
    widget.showMaximized();
    QCoreApplication::processEvents();
    // A second pass gives work queued by the first a chance to run, so a write that should not
    // happen would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.propsWrites, 0);
}

// Whether a close hides to the tray or ends the application is the controller's to decide; the
// window stays until it does.
TEST_F(WindowManagerFixture, CloseIsHandedToTheController)
{
    // False means that the close event was refused, which keeps the window open.
    EXPECT_FALSE(widget.close());
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("handleBackOrExit")});
}

// The title bar's close button closes as the system's close does.
TEST_F(WindowManagerFixture, TheTitleBarsCloseButtonIsHandedToTheController)
{
    auto* header = new WindowHeader(&widget);
    header->show();
    QTest::mouseClick(header->findChild<IconButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("handleBackOrExit")});
}

TEST_F(WindowManagerFixture, MinimisingSavesAfterTheDebounceAndTheFocusPausesDrawing)
{
    widget.setWindowState(Qt::WindowMinimized);
    // The state change is delivered within the call above, so no waiting is needed.
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("savePreferencesDebounce")});

    // Sent by hand, so the result does not depend on whether the window system really gives or
    // takes the focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&widget, &deactivate);
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&widget, &activate);
    EXPECT_FALSE(render.paused());
}

TEST_F(WindowManagerFixture, SystemCallsReachTheController)
{
    ext.dispatch(QStringLiteral("taskbarCreated"));
    // An unknown name has to be ignored, so it leaves no entry between the other two.
    ext.dispatch(QStringLiteral("somethingElse"));
    ext.dispatch(QStringLiteral("shouldTerminate"));
    EXPECT_EQ(controller.calls, (QStringList{QStringLiteral("updateTray"), QStringLiteral("handleExit")}));
}

TEST_F(WindowManagerFixture, StartWithTheSystemFollowsOnlyTheLastOfQuickChanges)
{
    manager.autoLaunchChanged(true);
    manager.autoLaunchChanged(false);
    // All three requests arrive before the event loop runs again. On, off, on therefore ends in a
    // single enable and no disable, not in two enables with a disable between them.
    manager.autoLaunchChanged(true);
    ASSERT_TRUE(waitUntil([&] { return autoLaunch.isEnabled(); }));
    // Lets a surplus call show up before the counts are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(autoLaunch.enables, 1);
    EXPECT_EQ(autoLaunch.disables, 0);
}

TEST(WindowManager, StopsListeningToTheSystemWhenGone)
{
    QWidget widget;
    Window window(&widget, nullptr);
    FakeShellController controller;
    WindowExtManager ext;
    {
        // Ends with the inner scope while the window, controller and ext live on. If its listener
        // stayed registered, the dispatch below would call into a destroyed manager.
        WindowManager manager(window, controller, nullptr, nullptr, &ext);
    }
    ext.dispatch(QStringLiteral("shouldTerminate"));
    EXPECT_TRUE(controller.calls.isEmpty());
}

}  // namespace
}  // namespace veskar
