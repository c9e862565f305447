/*
 * Exercises OneInFlight, which lets several callers share one running operation, under its three
 * rule sets. The fixture turns each run into a numbered request in PendingAnswers, so a test
 * decides when and how a run ends, then reads each caller's outcome from its Call. Run indexes
 * follow the order in which runs were asked for: index 0 is the first one started. The tests cover
 * joining, forcing, clearing, stopping and destroying the flight while callers still wait.
 */
#include "panel/OneInFlight.h"
#include "PendingAnswers.h"
#include "support/AwaitTask.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using Flight = OneInFlight<int>;

/// One shared operation whose runs the test answers; `run` goes round once more while the
/// flight says a further pass was asked (the within-the-run rule).
struct FlightFixture {
    explicit FlightFixture(Flight::Rules rules) : flight(rules) { }

    Flight flight;
    PendingAnswers<int> runs;
    // Counts turns of the loop in `run`, so a further pass inside one run shows up here as well as
    // in runs.count().
    int passes = 0;

    std::shared_ptr<Call> call(bool force)
    {
        auto c = std::make_shared<Call>();
        // The operation captures the fixture by pointer, so the fixture must outlive every run it
        // has started. The Call is shared with the tracking coroutine, which writes to it when the
        // flight's task ends.
        track(flight.call(force, [this](bool forced) { return run(forced); }), c);
        return c;
    }

private:
    QCoro::Task<int> run(bool force)
    {
        bool forced = force;
        while (true) {
            ++passes;
            auto asking = runs.ask(forced);
            const int answer = co_await std::move(asking);
            // Under the separate rule the run ends here and the flight itself starts the queued
            // one. Within the run, takeFurtherRun() says whether a forced call came in meanwhile:
            // if so the loop asks again with force set, and the callers receive the last pass's
            // answer.
            if (flight.rules().further == Flight::FurtherRun::separate || !flight.takeFurtherRun()) {
                co_return answer;
            }
            forced = true;
        }
    }
};

constexpr Flight::Rules kStartsAnew{Flight::Forced::startsAnew, Flight::FurtherRun::separate};
constexpr Flight::Rules kSeparate{Flight::Forced::queuesOneMore, Flight::FurtherRun::separate};
constexpr Flight::Rules kWithinTheRun{Flight::Forced::queuesOneMore, Flight::FurtherRun::withinTheRun};

// The second plain call makes no request of its own, so the count stays 1 and both callers read 7.
// Once that run has ended nothing is kept for later callers: the next call makes request 1 and
// gets 8.
TEST(OneInFlightTest, PlainCallsJoinTheRunInFlightUnderEveryRule)
{
    for (const Flight::Rules rules : {kStartsAnew, kSeparate, kWithinTheRun}) {
        FlightFixture f(rules);
        auto first = f.call(false);
        auto second = f.call(false);
        ASSERT_EQ(f.runs.count(), 1);
        EXPECT_TRUE(f.flight.isRunning());
        f.runs.answer(0, 7);
        EXPECT_TRUE(first->done && second->done);
        EXPECT_EQ(first->value, 7);
        EXPECT_EQ(second->value, 7);
        EXPECT_FALSE(f.flight.isRunning());
        // None runs now: the next call starts one.
        auto next = f.call(false);
        ASSERT_EQ(f.runs.count(), 2);
        f.runs.answer(1, 8);
        EXPECT_EQ(next->value, 8);
    }
}

// The plain call makes request 0 and the forced one request 1 at once, without waiting. A later
// plain call joins request 1, the newest, and so reads 2. The flight counts as idle when request 1
// ends, even though request 0 is still unanswered.
TEST(OneInFlightTest, AForcedCallStartsAnewAndEachCallerGetsItsOwnRun)
{
    FlightFixture f(kStartsAnew);
    auto old = f.call(false);
    auto forced = f.call(true);
    auto joined = f.call(false);
    ASSERT_EQ(f.runs.count(), 2);
    EXPECT_TRUE(f.runs.forced(1));
    f.runs.answer(1, 2);
    EXPECT_TRUE(forced->done && joined->done);
    EXPECT_EQ(joined->value, 2);
    EXPECT_FALSE(old->done);
    // The older run ends later and does not take the newer one's place.
    EXPECT_FALSE(f.flight.isRunning());
    f.runs.fail(0, "old failed");
    EXPECT_EQ(old->failure, QStringLiteral("old failed"));
    EXPECT_FALSE(f.flight.isRunning());
}

// Two forced calls during run 0 share a single queued run. Run 1 starts only when run 0 is
// answered, and forcedC, made during run 1, queues run 2 instead of joining. Run 1's failure
// reaches forcedA and lateJoin but does not cancel run 2, so three runs are made for six calls.
TEST(OneInFlightTest, SeparateFurtherRunLetsTheFirstCallersGoAndQueuesAgainDuringIt)
{
    FlightFixture f(kSeparate);
    auto plain = f.call(false);
    auto forcedA = f.call(true);
    auto forcedB = f.call(true);
    f.runs.answer(0, 1);
    EXPECT_TRUE(plain->done);
    EXPECT_FALSE(forcedA->done || forcedB->done);
    ASSERT_EQ(f.runs.count(), 2);
    EXPECT_TRUE(f.runs.forced(1));
    auto lateJoin = f.call(false);
    auto forcedC = f.call(true);
    f.runs.fail(1, "second failed");
    EXPECT_EQ(forcedA->failure, QStringLiteral("second failed"));
    EXPECT_EQ(lateJoin->failure, QStringLiteral("second failed"));
    EXPECT_FALSE(forcedC->done);
    ASSERT_EQ(f.runs.count(), 3);
    f.runs.answer(2, 3);
    EXPECT_TRUE(forcedC->done);
    EXPECT_EQ(forcedC->value, 3);
    EXPECT_EQ(f.runs.count(), 3);
}

// Here the first answer, 1, reaches nobody: `run` sees the request for a further pass and asks
// again, and all five callers get 2. Both passes belong to one run of the operation.
TEST(OneInFlightTest, WithinTheRunEveryCallerWaitsForTheWholeRun)
{
    FlightFixture f(kWithinTheRun);
    auto plain = f.call(false);
    auto joined = f.call(false);
    auto forcedA = f.call(true);
    auto forcedB = f.call(true);
    f.runs.answer(0, 1);
    ASSERT_EQ(f.runs.count(), 2);
    EXPECT_TRUE(f.runs.forced(1));
    EXPECT_FALSE(plain->done || joined->done || forcedA->done || forcedB->done);
    // A forced call during the further pass joins it without asking for another.
    auto forcedC = f.call(true);
    f.runs.answer(1, 2);
    for (const auto& c : {plain, joined, forcedA, forcedB, forcedC}) {
        EXPECT_TRUE(c->done);
        EXPECT_EQ(c->value, 2);
    }
    EXPECT_EQ(f.runs.count(), 2);
    EXPECT_EQ(f.passes, 2);
    EXPECT_FALSE(f.flight.isRunning());
}

// The rule that starts anew is left out because its forced calls do not wait for a run in flight.
TEST(OneInFlightTest, ClearLetsForcedWaitersGoAndTheNextCallStartsAfresh)
{
    for (const Flight::Rules rules : {kSeparate, kWithinTheRun}) {
        FlightFixture f(rules);
        const quint64 before = f.flight.generation();
        auto plain = f.call(false);
        auto forced = f.call(true);
        f.flight.clear();
        EXPECT_GT(f.flight.generation(), before);
        // The release is awaited, so it need not have happened by the time clear() returns.
        EXPECT_TRUE(waitUntil([&] { return forced->done; }));
        EXPECT_TRUE(forced->failure.isEmpty());
        // A released waiter ends normally with a default-made int, not with an error.
        EXPECT_EQ(forced->value, 0);
        auto after = f.call(false);
        ASSERT_EQ(f.runs.count(), 2);
        // Run 0 is still tied to its plain caller after the clear. Its late failure reaches that
        // caller and leaves the newer run 1 alone.
        f.runs.fail(0, "late");
        EXPECT_EQ(plain->failure, QStringLiteral("late"));
        f.runs.answer(1, 5);
        EXPECT_EQ(after->value, 5);
        EXPECT_EQ(f.runs.count(), 2) << "the cleared run asked for no further one";
    }
}

// After stop() a forced call ends at once and makes no request, hence the count of 1. The run
// already under way is not cut off: its plain caller still finishes when the answer comes.
TEST(OneInFlightTest, StopEndsForcedWaitersAndRefusesLaterCalls)
{
    for (const Flight::Rules rules : {kSeparate, kWithinTheRun}) {
        FlightFixture f(rules);
        auto plain = f.call(false);
        auto forced = f.call(true);
        f.flight.stop();
        EXPECT_TRUE(waitUntil([&] { return forced->done; }));
        auto later = f.call(true);
        EXPECT_TRUE(later->done);
        f.runs.answer(0, 1);
        EXPECT_TRUE(plain->done);
        EXPECT_EQ(f.runs.count(), 1);
    }
}

// The flight is made by hand here because the fixture's own flight cannot be destroyed separately.
// The operations refer to `runs`, which is declared first and so outlives the flight. Destroying
// the flight releases the forced waiter and drops its queued run, while the plain caller still
// gets 4 from the run under way.
TEST(OneInFlightTest, WaitersOutliveTheFlight)
{
    PendingAnswers<int> runs;
    auto flight = std::make_unique<Flight>(kSeparate);
    auto plain = std::make_shared<Call>();
    track(flight->call(false, [&runs](bool force) { return runs.ask(force); }), plain);
    auto forced = std::make_shared<Call>();
    track(flight->call(true, [&runs](bool force) { return runs.ask(force); }), forced);
    flight.reset();
    EXPECT_TRUE(waitUntil([&] { return forced->done; }));
    runs.answer(0, 4);
    EXPECT_EQ(plain->value, 4);
    EXPECT_EQ(runs.count(), 1);
}

}  // namespace
}  // namespace veskar
