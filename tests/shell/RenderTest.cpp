/*
 * Checks that Render stops a window's updates some time after pause() and turns them on again at
 * once on resume() or activity. The tests read three signs together: paused(), the window's own
 * updatesEnabled flag and the recorded log lines.
 */
#include "shell/Render.h"
#include "support/AwaitTask.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// The delay is zero: a pause falls due on the next turn of the event loop, so "within the
// delay" means before the loop turns.
struct RenderFixture : testing::Test {
    // Declared before render, which points to it, so the window is destroyed after it.
    QWidget window;
    Render render{&window, 0ms};
    QSignalSpy lines{&render, &Render::logged};

    QStringList logged() const
    {
        QStringList out;
        for (const QList<QVariant>& line : lines) {
            out << line.at(0).toString();
        }
        return out;
    }
    void settle() { QCoreApplication::processEvents(); }
};

TEST_F(RenderFixture, HiddenAndShownAgainWithinTheDelayNeverPauses)
{
    render.pause();
    render.resume();
    settle();
    EXPECT_FALSE(render.paused());
    EXPECT_TRUE(window.updatesEnabled());
    // No line at all: the pause was cancelled before it fell due, so there was nothing to resume
    // from either.
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(RenderFixture, PausesOnceWhenTheDelayEndsAndResumesOnce)
{
    render.pause();
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    EXPECT_FALSE(window.updatesEnabled());
    render.pause();  // a second pause while paused
    settle();
    // Still a single line, so the second call neither logged nor started another pause.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("pause")});

    render.resume();
    EXPECT_TRUE(window.updatesEnabled());
    render.resume();  // a resume while running
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("pause"), QStringLiteral("resume")}));
}

TEST_F(RenderFixture, ActivityResumesAtOnceAndPausesAgainAfterTheDelay)
{
    render.pause();
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    render.active();
    // Must be read before the event loop turns, because active() has already set up the next
    // pause.
    EXPECT_FALSE(render.paused());
    ASSERT_TRUE(waitUntil([&] { return render.paused(); }));
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("pause")}));
}

TEST(Render, AWindowThatIsGoneIsNeverPaused)
{
    auto* window = new QWidget;
    Render render(window, 0ms);
    QSignalSpy lines(&render, &Render::logged);
    // Render still exists and holds the window's address, so a pause falling due must notice that
    // the window is gone.
    delete window;
    render.pause();
    QCoreApplication::processEvents();
    EXPECT_FALSE(render.paused());
    EXPECT_TRUE(lines.isEmpty());
}

}  // namespace
}  // namespace veskar
