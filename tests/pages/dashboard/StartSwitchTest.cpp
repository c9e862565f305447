/*
 * Tests the logic behind the start button without a widget: which presses count, what state is
 * shown meanwhile, and the texts and widths derived from it. A press takes the real running state
 * and gives the state to switch to, or nothing when it is ignored. The shown state changes at
 * once, ahead of the real one. A later settle() ends the switch with the real outcome, and until
 * then further presses and outside changes do not count.
 */
#include "pages/dashboard/StartSwitch.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(StartSwitchTest, ADoublePressActsOnce)
{
    StartSwitch button(false);
    EXPECT_EQ(button.press(false), true);
    EXPECT_TRUE(button.shownRunning());
    // The start has not set the run time yet: the second press is ignored.
    EXPECT_EQ(button.press(false), std::nullopt);
    // The result tells whether the shown state had to be corrected; the start worked, so it is
    // false.
    EXPECT_FALSE(button.settle(true));
    EXPECT_EQ(button.press(true), false);
    EXPECT_FALSE(button.shownRunning());
    EXPECT_EQ(button.press(true), std::nullopt);
    EXPECT_FALSE(button.settle(false));
}

TEST(StartSwitchTest, AFailedSwitchShowsTheRealStateAndTheNextPressWorks)
{
    StartSwitch button(false);
    ASSERT_EQ(button.press(false), true);
    // The start failed: the run time was never set.
    EXPECT_TRUE(button.settle(false));
    // The failed start is taken back on display, and the switch is free for another try.
    EXPECT_FALSE(button.shownRunning());
    EXPECT_EQ(button.press(false), true);

    StartSwitch running(true);
    // The same for a stop: the button shows stopped until settle() brings back the running state.
    ASSERT_EQ(running.press(true), false);
    EXPECT_TRUE(running.settle(true));  // the stop failed: still running
    EXPECT_TRUE(running.shownRunning());
    EXPECT_EQ(running.press(true), false);
}

TEST(StartSwitchTest, FollowsRunsSwitchedElsewhereButNotItsOwnHalfwaySwitch)
{
    StartSwitch button(true);
    // With no switch of its own under way the button takes over the outside state and returns
    // true; repeating the same state returns false.
    EXPECT_TRUE(button.follow(false));  // stopped from the tray
    EXPECT_FALSE(button.shownRunning());
    EXPECT_FALSE(button.follow(false));
    ASSERT_EQ(button.press(false), true);
    EXPECT_FALSE(button.follow(false));  // its own start is under way
    EXPECT_TRUE(button.shownRunning());
}

TEST(StartSwitchTest, IsThereOnlyWhenAllFourConditionsHold)
{
    // The first three conditions must be true and the fourth false; each line below breaks exactly
    // one.
    EXPECT_TRUE(StartSwitch::available(true, true, true, false));
    EXPECT_FALSE(StartSwitch::available(false, true, true, false));
    EXPECT_FALSE(StartSwitch::available(true, false, true, false));
    EXPECT_FALSE(StartSwitch::available(true, true, false, false));
    EXPECT_FALSE(StartSwitch::available(true, true, true, true));
}

TEST(StartSwitchTest, RunText)
{
    // Parts of a second are dropped, so 999 ms is still zero. The text stops at 99:59:59:
    // 360'000'000 ms would be 100 hours. No run time at all gives the passed label.
    const std::pair<std::optional<qint64>, const char*> cases[] = {
        {std::nullopt, "Open Connect"},
        {0, "00:00:00"},
        {999, "00:00:00"},
        {3'723'000, "01:02:03"},
        {359'999'000, "99:59:59"},
        {360'000'000, "99:59:59"},
        {400'000'000, "99:59:59"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(StartSwitch::runText(ms, QStringLiteral("Open Connect")), QString::fromUtf8(text)) << ms.value_or(-1);
    }
}

TEST(StartSwitchTest, PillWidthGrowsWithTheAnimationWithinItsBounds)
{
    // The third argument counts while running and the fourth while stopped, and the animation runs
    // the opposite way in the two states. The figures fit 90 plus 0.9 of that argument: 120 gives
    // 90 + 108.
    EXPECT_DOUBLE_EQ(StartSwitch::pillWidth(true, 0, 120, 100, 1000), 90);
    EXPECT_DOUBLE_EQ(StartSwitch::pillWidth(true, 1, 120, 100, 1000), 90 + 108);
    EXPECT_DOUBLE_EQ(StartSwitch::pillWidth(false, 0, 120, 100, 1000), 90 + 90);
    EXPECT_DOUBLE_EQ(StartSwitch::pillWidth(false, 1, 120, 100, 1000), 90);
    EXPECT_DOUBLE_EQ(StartSwitch::pillWidth(true, 1, 400, 100, 300), 240);  // 0.8 of the window
    // 0.8 of 50 is 40, below the smallest width, so the lower bound wins over the upper one.
    EXPECT_DOUBLE_EQ(StartSwitch::pillWidth(true, 1, 400, 100, 50), 90);
}

}  // namespace
}  // namespace veskar
