/*
 * Pins down that the fake clock stands still until advanceMs() moves it, and that the system clock
 * agrees with Qt's time to within a second either way.
 */
#include "platform/Clock.h"
#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(Clock, FakeClockMovesOnlyWhenTold)
{
    FakeClock clock;
    const qint64 start = clock.nowMs();
    EXPECT_EQ(clock.nowMs(), start);
    clock.advanceMs(1500);
    EXPECT_EQ(clock.nowMs(), start + 1500);
}

TEST(Clock, SystemClockIsNearTheMachineTime)
{
    const qint64 diff = SystemClock::instance().nowMs() - QDateTime::currentMSecsSinceEpoch();
    EXPECT_LE(std::abs(diff), 1000);
}

}  // namespace
}  // namespace veskar
