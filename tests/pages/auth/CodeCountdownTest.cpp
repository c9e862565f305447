/*
 * Drives the code countdown on a fake clock, where advance() replaces waiting. Its timer is
 * watched through armedCount(), which must be back at zero when the count ends or the countdown is
 * destroyed.
 */
#include "pages/auth/CodeCountdown.h"
#include "fakes/FakeScheduler.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(CodeCountdownTest, CountsSixtyToZeroAndEndsAfterSixtyOneSeconds)
{
    FakeScheduler scheduler;
    CodeCountdown countdown(scheduler);
    countdown.start();
    EXPECT_TRUE(countdown.isCounting());
    EXPECT_EQ(countdown.secondsLeft(), 60);
    // At 60 s the display is 0 but the count still runs; it ends one second later, at 61 s.
    const struct {
        milliseconds at;
        bool counting;
        int left;
    } steps[] = {{milliseconds(999), true, 60}, {seconds(1), true, 59}, {seconds(59), true, 1}, {seconds(60), true, 0},
        {milliseconds(60999), true, 0}, {seconds(61), false, 0}};
    milliseconds now{0};
    for (const auto& s : steps) {
        // The table holds times since start(), so the clock moves by the difference: 999 ms, then
        // 1 ms to reach the first second.
        scheduler.advance(s.at - now);
        now = s.at;
        EXPECT_EQ(countdown.isCounting(), s.counting) << s.at.count();
        EXPECT_EQ(countdown.secondsLeft(), s.left) << s.at.count();
    }
    EXPECT_EQ(scheduler.armedCount(), 0u);
    // A new code starts from 60 again.
    countdown.start();
    EXPECT_EQ(countdown.secondsLeft(), 60);
}

TEST(CodeCountdownTest, StartWhileCountingChangesNothing)
{
    FakeScheduler scheduler;
    CodeCountdown countdown(scheduler);
    countdown.start();
    scheduler.advance(seconds(5));
    countdown.start();
    // 60 less 5: the second start() neither resets the count nor arms a second timer.
    EXPECT_EQ(countdown.secondsLeft(), 55);
    EXPECT_EQ(scheduler.armedCount(), 1u);
}

TEST(CodeCountdownTest, GoingAwayEndsTheCount)
{
    FakeScheduler scheduler;
    {
        CodeCountdown countdown(scheduler);
        countdown.start();
        scheduler.advance(seconds(3));
    }
    EXPECT_EQ(scheduler.armedCount(), 0u);
    // Runs past the full count, so a callback left behind would fire on the destroyed object here.
    scheduler.advance(seconds(120));
}

}  // namespace
}  // namespace veskar
