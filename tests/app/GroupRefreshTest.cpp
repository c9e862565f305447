/*
 * Steps a GroupRefresh through simulated time under three combinations of its two conditions,
 * counting reloads while it lives and after its destruction.
 */
#include "app/GroupRefresh.h"
#include "fakes/FakeScheduler.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

struct RefreshCase {
    const char* name;
    bool running;
    bool drawing;
    int reloadsIn65s;
};

class GroupRefreshTest : public ::testing::TestWithParam<RefreshCase> { };

TEST_P(GroupRefreshTest, ReloadsEveryTwentySecondsWhileRunningAndDrawn)
{
    FakeScheduler scheduler;
    int reloads = 0;
    const RefreshCase c = GetParam();
    {
        GroupRefresh refresh(scheduler,
            {[&] { return c.running; }, [&] { return c.drawing; },
                [&] {
                    ++reloads;
                }});
        scheduler.advance(19s);
        EXPECT_EQ(reloads, 0);
        // 19 s + 46 s = 65 s, past the ticks at 20, 40 and 60 s: three reloads.
        scheduler.advance(46s);
        EXPECT_EQ(reloads, c.reloadsIn65s);
    }
    // Gone with the root: nothing fires afterwards.
    scheduler.advance(60s);
    // In the running case, ticks surviving destruction would add 80, 100 and 120 s, giving 6.
    EXPECT_EQ(reloads, c.reloadsIn65s);
}

// Each zero case turns off one condition only, so either alone must prevent reloads.
INSTANTIATE_TEST_SUITE_P(States, GroupRefreshTest,
    ::testing::Values(RefreshCase{"running", true, true, 3}, RefreshCase{"stopped", false, true, 0},
        RefreshCase{"renderingPaused", true, false, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace veskar
