/*
 * Drives AppStateManager with lifecycle changes, window events and appearance changes, and watches
 * two outcomes: the calls recorded by a fake controller and the paused state of a real Render.
 * Pausing goes through a timer and needs the event loop to turn, so the tests wait for it;
 * resuming takes effect within the call and is checked at once.
 */
#include "shell/AppStateManager.h"
#include "fakes/FakeShellController.h"
#include "shell/Render.h"
#include "support/AwaitTask.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// Member order matters: render and manager hold pointers to the window, and the manager's callback
// reads dark, so those are declared earlier and destroyed later.
struct AppStateFixture : testing::Test {
    QWidget window;
    Render render{&window, 0ms};
    FakeShellController controller;
    std::optional<bool> dark;
    // The callback reads the current value of dark whenever it is called, so a test can change the
    // setting after the manager is built.
    AppStateManager manager{controller, &render, &window, [this] {
                                return dark;
                            }};

    void pauseNow()
    {
        render.pause();
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    }
};

TEST_F(AppStateFixture, SuspendedSavesOnceAndPausesOtherStatesResume)
{
    manager.lifecycleChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("savePreferences")});
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    for (const Qt::ApplicationState state : {Qt::ApplicationHidden, Qt::ApplicationInactive, Qt::ApplicationActive}) {
        // Each state needs a paused start, or the check after it would pass without any resume.
        pauseNow();
        manager.lifecycleChanged(state);
        EXPECT_FALSE(render.paused()) << state;
    }
    // Still only the save from the suspension, so none of the other three states saved.
    EXPECT_EQ(controller.calls.size(), 1);
}

// A desktop system never reports a suspended application: the main window hidden or minimised
// is the pause (a save and drawing paused, with its log line), and its return the resume.
TEST_F(AppStateFixture, AHiddenOrMinimisedWindowIsThePause)
{
    QStringList lines;
    QObject::connect(&render, &Render::logged, [&lines](const QString& line) { lines << line; });
    window.show();
    QCoreApplication::processEvents();
    // Drops whatever showing the window recorded, so that the next comparison sees the hide alone.
    controller.calls.clear();
    window.hide();
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("savePreferences")});
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    EXPECT_EQ(lines, QStringList{QStringLiteral("pause")});
    window.show();
    EXPECT_FALSE(render.paused());
    EXPECT_EQ(lines, (QStringList{QStringLiteral("pause"), QStringLiteral("resume")}));

    window.setWindowState(Qt::WindowMinimized);
    // A running total: one save from hiding the window and one from minimising it.
    EXPECT_EQ(controller.calls.count(QStringLiteral("savePreferences")), 2);
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(render.paused());
}

TEST_F(AppStateFixture, PointerActivityResumesDrawing)
{
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent hover(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    for (QEvent* event : std::initializer_list<QEvent*>{&press, &hover, &wheel}) {
        pauseNow();
        // sendEvent delivers before it returns, so the resume can be checked without turning the
        // event loop.
        QCoreApplication::sendEvent(&window, event);
        EXPECT_FALSE(render.paused()) << event->type();
    }
}

TEST_F(AppStateFixture, AppearanceChangesReachTheController)
{
    dark = true;
    manager.appearanceChanged();
    dark = false;
    manager.appearanceChanged();
    dark.reset();  // a system without the setting
    manager.appearanceChanged();
    // Three changes but two calls: with no value for dark the controller is not told anything.
    EXPECT_EQ(controller.calls,
        (QStringList{QStringLiteral("updateBrightness:dark"), QStringLiteral("updateBrightness:light")}));
}

}  // namespace
}  // namespace veskar
