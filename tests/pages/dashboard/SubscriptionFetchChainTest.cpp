#include "pages/dashboard/SubscriptionFetchChain.h"
#include "panel/SharedOutcome.h"
#include "support/AwaitTask.h"
#include "support/QtPrinting.h"

#include <QCoro/QCoroSignal>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace veskar {
namespace {

/// A fetch that waits until the test lets it end, failing when asked to.
struct GatedFetch {
    OutcomeSignal gate;
    std::vector<bool> calls;
    bool fail = false;

    // The pass is a coroutine of its own that keeps its own pointer: the chain's function object,
    // and so a lambda's captures, may be gone by the time the pass resumes.
    static QCoro::Task<void> pass(GatedFetch* self, bool force)
    {
        self->calls.push_back(force);
        co_await qCoro(&self->gate, &OutcomeSignal::settled);
        if (self->fail) {
            throw std::runtime_error("panel down");
        }
    }

    SubscriptionFetchChain::Fetch fetch()
    {
        return [this](bool force) {
            return pass(this, force);
        };
    }
};

QCoro::Task<void> immediate(bool)
{
    co_return;
}

TEST(SubscriptionFetchChainTest, ThreeForcedRefreshesDuringARunGiveOneMoreForcedPass)
{
    GatedFetch user;
    SubscriptionFetchChain chain(user.fetch(), immediate);
    EXPECT_TRUE(chain.isLoading());
    int ended = 0;
    auto track = [&ended](QCoro::Task<void> t) -> QCoro::Task<void> {
        co_await std::move(t);
        ++ended;
    };
    auto first = track(chain.fetchData(false));
    auto joined = track(chain.fetchData(false));
    auto forcedA = track(chain.fetchData(true));
    auto forcedB = track(chain.fetchData(true));
    auto forcedC = track(chain.fetchData(true));
    EXPECT_EQ(user.calls, std::vector<bool>{false});
    emit user.gate.settled();  // the first pass ends; the forced one begins
    ASSERT_TRUE(waitUntil([&] { return user.calls.size() == 2; }));
    EXPECT_EQ(user.calls, (std::vector<bool>{false, true}));
    EXPECT_EQ(ended, 0) << "all five wait for the chain, which is not over yet";
    emit user.gate.settled();
    ASSERT_TRUE(waitUntil([&] { return ended == 5; }));
    EXPECT_EQ(chain.passes(), 2);
    EXPECT_FALSE(chain.isLoading());
    EXPECT_EQ(chain.error(), std::nullopt);
}

TEST(SubscriptionFetchChainTest, AFailedChainKeepsItsTextUntilALaterSuccess)
{
    GatedFetch user;
    user.fail = true;
    SubscriptionFetchChain chain(user.fetch(), immediate);
    auto run = chain.fetchData(true);
    emit user.gate.settled();
    awaitTask(std::move(run));
    EXPECT_EQ(chain.error(), QStringLiteral("panel down"));
    user.fail = false;
    auto again = chain.fetchData(true);
    EXPECT_TRUE(chain.isLoading());
    EXPECT_EQ(chain.error(), std::nullopt);
    emit user.gate.settled();
    awaitTask(std::move(again));
    EXPECT_EQ(chain.error(), std::nullopt);
}

TEST(SubscriptionFetchChainTest, ForcedWaitersEndWhenTheCardGoesAway)
{
    GatedFetch user;
    auto chain = std::make_unique<SubscriptionFetchChain>(user.fetch(), immediate);
    auto first = chain->fetchData(false);
    bool forcedEnded = false;
    auto forced = [](QCoro::Task<void> t, bool& done) -> QCoro::Task<void> {
        co_await std::move(t);
        done = true;
    }(chain->fetchData(true), forcedEnded);
    chain.reset();
    EXPECT_TRUE(waitUntil([&] { return forcedEnded; }));
    emit user.gate.settled();  // the pass that was running ends on a chain that is gone
    QCoreApplication::processEvents();
    EXPECT_EQ(user.calls.size(), 1u);
}

}  // namespace
}  // namespace veskar
