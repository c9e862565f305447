/*
 * Checks when a changing list is handed on: the first change opens a 300 ms window, its end takes
 * the list as it is then, and the next drawn frame passes it over. Following ties a bounded
 * source, a fake scheduler and a fake frame together, so each test steps time and frames by hand
 * and reads what came out in handed.
 */
#include "control/LiveListFollower.h"
#include "fakes/FakeAfterFrame.h"
#include "fakes/FakeScheduler.h"
#include "model/FixedList.h"

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// A bounded source list of numbers followed in 300 ms windows, recording each hand-over.
struct Following {
    explicit Following(int capacity = 1000) : source(capacity) { }

    void add(int item)
    {
        source.add(item);
        follower->changed();
    }

    FakeScheduler scheduler;
    FakeAfterFrame frame;
    FixedList<int> source;
    QList<QList<int>> handed;
    // Declared last, so it is built after and destroyed before the scheduler, frame, source and
    // record that it and its two functions use.
    std::unique_ptr<LiveListFollower<int>> follower = std::make_unique<LiveListFollower<int>>(
        scheduler, frame, QStringLiteral("request"), 300ms, [this] { return source.list(); },
        [this](const QList<int>& list) { handed.append(list); });
};

TEST(LiveListFollower, ABurstIsHandedOverOncePerWindowWithTheNewestList)
{
    Following f;
    f.add(1);
    f.scheduler.advance(100ms);
    // Items 2 and 3 arrive inside the window opened at 0 ms and do not extend it; it still closes
    // at 300 ms.
    f.add(2);
    f.add(3);
    f.scheduler.advance(199ms);
    EXPECT_EQ(f.frame.waiting(), 0);
    f.scheduler.advance(1ms);
    // The window closed with the list as it was then; a later item waits for the next window.
    f.add(4);
    EXPECT_TRUE(f.handed.isEmpty()) << "nothing before the next frame";
    f.frame.drawFrame();
    ASSERT_EQ(f.handed.size(), 1);
    EXPECT_EQ(f.handed[0], (QList<int>{1, 2, 3}));
    f.scheduler.advance(300ms);
    f.frame.drawFrame();
    ASSERT_EQ(f.handed.size(), 2);
    EXPECT_EQ(f.handed[1], (QList<int>{1, 2, 3, 4}));
    f.scheduler.advance(1000ms);
    f.frame.drawFrame();
    EXPECT_EQ(f.handed.size(), 2) << "no window without a change";
}

TEST(LiveListFollower, TheItemPastTheCapacityDropsTheOldest)
{
    Following f(1000);
    for (int i = 1; i <= 1000; ++i) {
        // Added past the follower, so only the item after these opens a window.
        f.source.add(i);
    }
    f.add(1001);
    f.scheduler.advance(300ms);
    f.frame.drawFrame();
    ASSERT_EQ(f.handed.size(), 1);
    EXPECT_EQ(f.handed[0].size(), 1000);
    EXPECT_EQ(f.handed[0].first(), 2);
    EXPECT_EQ(f.handed[0].last(), 1001);
}

TEST(LiveListFollower, AListEqualToTheOneShownIsNotHandedOverAgain)
{
    Following f;
    f.add(1);
    f.scheduler.advance(300ms);
    f.frame.drawFrame();
    // Replaced by an equal list (a new object with the same items).
    f.source = FixedList<int>(1000, {1});
    f.follower->changed();
    f.scheduler.advance(300ms);
    EXPECT_EQ(f.frame.waiting(), 0);
    EXPECT_EQ(f.handed.size(), 1);
}

TEST(LiveListFollower, AWindowOrFrameDueAfterTheFollowerIsGoneDoesNothing)
{
    Following f;
    f.add(1);
    // Two stages can be pending when the follower goes: here its window is still open, while g
    // below has closed its window and waits for a frame.
    f.follower.reset();
    f.scheduler.advance(300ms);
    EXPECT_EQ(f.scheduler.armedCount(), 0u);

    Following g;
    g.add(1);
    g.scheduler.advance(300ms);
    g.follower.reset();
    g.frame.drawFrame();
    EXPECT_TRUE(g.handed.isEmpty());
}

}  // namespace
}  // namespace veskar
