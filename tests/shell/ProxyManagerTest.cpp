/*
 * Feeds successive ProxyState values to ProxyManager and checks which settings reach a fake system
 * proxy through the channel. A change either points the system at the local port or takes that
 * back, and while one call is in flight only the newest waiting state is kept. The fake can hold
 * calls, answer false or throw, and settle() waits until the manager has no work left.
 */
#include "shell/ProxyManager.h"
#include "fakes/FakeShellController.h"
#include "fakes/FakeSystemProxy.h"
#include "shell/SystemProxyChannel.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

ProxyState running(bool systemProxy, int port = 7890, QStringList bypass = {QStringLiteral("localhost")})
{
    return ProxyState{true, systemProxy, std::move(bypass), port};
}
ProxyState stopped()
{
    // The system proxy wish stays on here, so it is the ended run alone that makes the manager
    // take the setting back.
    return ProxyState{false, true, {QStringLiteral("localhost")}, 7890};
}

SystemProxySetting ours(int port = 7890)
{
    return SystemProxySetting::local(static_cast<std::uint16_t>(port), {"localhost"});
}

struct ProxyManagerFixture : testing::Test {
    FakeSystemProxy system;
    SystemProxyChannel proxy{system};
    FakeShellController controller;
    ProxyManager manager{&proxy, controller};

    // Has to come between two states that should both be applied; without it the second might
    // replace the first while that is still waiting.
    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return !manager.updating(); }));
    }
    /// The applies that pointed the system at us (true) or took it back (false).
    std::vector<bool> starts() const
    {
        std::vector<bool> out;
        for (const SystemProxySetting& s : system.applied) {
            // The port is fixed, so an apply for another port, such as 7891, would show up here as
            // false.
            out.push_back(s.useServers && s.pointsAt(7890));
        }
        return out;
    }
};

TEST_F(ProxyManagerFixture, FollowsTheRunAndTheSystemProxySetting)
{
    manager.stateChanged(stopped());  // start-up: nothing of ours to take back
    settle();
    EXPECT_TRUE(system.applied.empty());
    manager.stateChanged(running(true));
    settle();
    manager.stateChanged(running(false));
    settle();
    manager.stateChanged(running(true));
    settle();
    manager.stateChanged(stopped());
    settle();
    EXPECT_EQ(starts(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(system.applied[0], ours());
    EXPECT_TRUE(controller.toasts.isEmpty());
}

TEST_F(ProxyManagerFixture, ANewPortWhileRunningPointsTheSystemAtIt)
{
    manager.stateChanged(running(true));
    settle();
    manager.stateChanged(running(true, 7891));
    settle();
    ASSERT_EQ(system.applied.size(), 2u);
    EXPECT_EQ(system.applied[1], ours(7891));
}

TEST_F(ProxyManagerFixture, AnEqualValueAppliesNothing)
{
    manager.stateChanged(running(true));
    settle();
    // The list is a new object with the same content, so the comparison has to go by value.
    manager.stateChanged(running(true, 7890, {QStringLiteral("localhost")}));  // a rebuilt, equal list
    settle();
    EXPECT_EQ(system.applied.size(), 1u);
}

// Changes that arrive while a call is in flight: only the last reaches the system.
TEST_F(ProxyManagerFixture, OnlyTheLatestOfABurstIsApplied)
{
    manager.stateChanged(stopped());
    settle();
    system.hold();
    manager.stateChanged(running(true));
    // The held call is already recorded, so it counts as the first of the two applies expected at
    // the end.
    ASSERT_EQ(system.applied.size(), 1u);
    manager.stateChanged(running(true, 7891));
    manager.stateChanged(running(true, 7892));
    manager.stateChanged(running(true, 7893));
    system.release();
    settle();
    // The held call and the newest state: ports 7891 and 7892 were replaced while they waited.
    ASSERT_EQ(system.applied.size(), 2u);
    EXPECT_EQ(system.applied[1], ours(7893));
}

// Consecutive values are compared, never the one last applied: A, then B and A again while A is
// being applied, applies A once more.
TEST_F(ProxyManagerFixture, BackToTheValueInFlightAppliesItAgain)
{
    system.hold();
    manager.stateChanged(running(true));
    manager.stateChanged(running(false));
    manager.stateChanged(running(true));
    system.release();
    settle();
    // Two applies and not three, as the state with the proxy off was replaced before its turn.
    ASSERT_EQ(system.applied.size(), 2u);
    EXPECT_EQ(system.applied[1], ours());
}

TEST_F(ProxyManagerFixture, FailuresAreShownExceptForTheFirstState)
{
    system.answer = false;
    manager.stateChanged(running(true));
    settle();
    EXPECT_TRUE(controller.toasts.isEmpty());
    // The port has to differ, since an equal state would apply nothing and so could not fail.
    manager.stateChanged(running(true, 7891));
    settle();
    EXPECT_EQ(controller.toasts, QStringList{QStringLiteral("System proxy Request failed")});
    // Answers are good again, so the next failure can only come from the exception.
    system.answer = true;
    system.throwing = true;
    manager.stateChanged(running(false, 7891));
    settle();
    EXPECT_EQ(controller.toasts.size(), 2);
    // The exception is logged besides its toast, while the two plain refusals before it left no
    // log line.
    EXPECT_EQ(controller.logs.size(), 1);
}

TEST(ProxyManager, WithoutASystemProxyEveryStateIsIgnored)
{
    FakeShellController controller;
    ProxyManager manager(nullptr, controller);
    manager.stateChanged(stopped());
    manager.stateChanged(running(true));
    // Checked without settling: with no channel, no work is even started.
    EXPECT_FALSE(manager.updating());
    EXPECT_TRUE(controller.toasts.isEmpty());
}

TEST(ProxyManager, TimeoutText)
{
    EXPECT_EQ(ProxyManager::failureText(true), QStringLiteral("System proxy Request failed (timeout)"));
}

}  // namespace
}  // namespace veskar
