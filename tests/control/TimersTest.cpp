/*
 * Checks when Debouncer and Throttler run their work, in simulated time. Both get the
 * FakeScheduler, so time moves when a test calls advance and no test really waits. Work that runs
 * adds the time since the start and the number of its call to runs, which the tests then compare
 * as a whole.
 */
#include "control/Debouncer.h"
#include "control/Throttler.h"
#include "fakes/FakeScheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace veskar {
namespace {

class TimersTest : public ::testing::Test {
protected:
    qint64 now() const { return scheduler.clock().nowMs() - start; }

    FakeScheduler scheduler;
    // Reads the clock of the scheduler, so it has to be declared after it.
    qint64 start = scheduler.clock().nowMs();
    std::vector<std::pair<qint64, int>> runs;  ///< when, which call
};

TEST_F(TimersTest, OnlyTheLastCallOfABurstRunsOneDelayAfterIt)
{
    Debouncer debouncer(scheduler);
    // The calls come at 0, 200 and 400 ms. Each new call replaces the waiting one, so nothing runs
    // at 600, and the third runs at 400 + 600 = 1000.
    for (int call = 1; call <= 3; ++call) {
        debouncer.call(DebounceTag::savePreferences, [this, call] { runs.emplace_back(now(), call); });
        scheduler.advance(200ms);
    }
    scheduler.advance(1000ms);
    EXPECT_EQ(runs, (std::vector<std::pair<qint64, int>>{{400 + 600, 3}}));
}

TEST_F(TimersTest, TagsAreIndependentAndCancelStopsTheRun)
{
    Debouncer debouncer(scheduler);
    debouncer.call(DebounceTag::updateGroups, [this] { runs.emplace_back(now(), 1); });
    // This call brings its own delay of 5 s in place of the default of 600 ms.
    debouncer.call(
        DebounceTag::renderPause, [this] { runs.emplace_back(now(), 2); }, 5s);
    debouncer.call(DebounceTag::applyProfile, [this] { runs.emplace_back(now(), 3); });
    debouncer.cancel(DebounceTag::applyProfile);
    EXPECT_FALSE(debouncer.isPending(DebounceTag::applyProfile));
    scheduler.advance(6s);
    EXPECT_EQ(runs, (std::vector<std::pair<qint64, int>>{{600, 1}, {5000, 2}}));
}

TEST_F(TimersTest, AWorkMayDebounceItsOwnTagAgain)
{
    Debouncer debouncer(scheduler);
    // The work calls the debouncer for the tag that is just running. The first run at 600 leaves
    // one entry, so it asks again. The second at 1200 makes two and ends the chain.
    std::function<void()> again = [&] {
        runs.emplace_back(now(), static_cast<int>(runs.size()));
        if (runs.size() < 2) {
            debouncer.call(DebounceTag::updateDelay, again);
        }
    };
    debouncer.call(DebounceTag::updateDelay, again);
    scheduler.advance(2s);
    EXPECT_EQ(runs, (std::vector<std::pair<qint64, int>>{{600, 0}, {1200, 1}}));
}

TEST_F(TimersTest, TheThrottlerRunsTheOpeningCallOnceAtTheEndOfItsWindow)
{
    Throttler throttler(scheduler);
    std::vector<bool> dropped;
    // The call at 0 opens a window of 300 ms, and those at 100 and 250 fall inside it. They return
    // true and their work is dropped. The other key opens its window at 250 and runs at 250 + 300
    // = 550.
    const std::vector<qint64> at{0, 100, 250};
    for (std::size_t i = 0; i < at.size(); ++i) {
        scheduler.advance(std::chrono::milliseconds(at[i] - now()));
        const int call = static_cast<int>(i) + 1;
        dropped.push_back(throttler.call(
            QStringLiteral("logs"), [this, call] { runs.emplace_back(now(), call); }, 300ms));
    }
    // Another key has its own window.
    dropped.push_back(throttler.call(
        QStringLiteral("request"), [this] { runs.emplace_back(now(), 9); }, 300ms));
    scheduler.advance(1s);
    EXPECT_EQ(dropped, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(runs, (std::vector<std::pair<qint64, int>>{{300, 1}, {550, 9}}));
    // After the window a call opens a new one.
    EXPECT_FALSE(throttler.call(
        QStringLiteral("logs"), [] {}, 300ms));
}

}  // namespace
}  // namespace veskar
