/*
 * Walks a RequestPhaseTimer through connecting, sending and receiving and checks which phase an
 * expiry is charged to. WatchedPhases starts the timer and logs what it reports; a test then feeds
 * it connection events, calls expire() itself and compares the logged phase, the requestStarted
 * flag and the limit. The three limits differ, so a limit looked up for the wrong phase shows up
 * as a mismatch.
 */
#include "net/RequestPhaseTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace veskar;
using namespace std::chrono_literals;
using Phase = RequestPhaseTimer::Phase;

namespace {

// The timer under test with the expiries it reported. Expiry is called by hand, so no test
// waits for a real time-out.
struct WatchedPhases {
    // The limits go in the order connecting, sending, receiving.
    explicit WatchedPhases(bool bodylessWaitsOn) : timer(100ms, 200ms, 300ms, bodylessWaitsOn)
    {
        // The connection stands before start(), so an expiry cannot be missed. It captures this,
        // so a WatchedPhases has to stay where it was built.
        QObject::connect(&timer, &RequestPhaseTimer::expired, [this](Phase phase) { expiries.push_back(phase); });
        timer.start();
    }
    RequestPhaseTimer timer;
    std::vector<Phase> expiries;
};

}  // namespace

TEST(RequestPhaseTimer, ABodylessConnectWaitGoesOnAsAReceiveWait)
{
    WatchedPhases w(true);
    ASSERT_EQ(w.timer.phase(), Phase::connecting);
    w.timer.expire();
    EXPECT_TRUE(w.expiries.empty());
    EXPECT_EQ(w.timer.phase(), Phase::receiving);
    EXPECT_TRUE(w.timer.requestStarted());
    // The first expiry was swallowed and turned into the receive wait, so it is this second one
    // that gets reported, with the receive limit of 300ms.
    w.timer.expire();
    ASSERT_EQ(w.expiries.size(), 1u);
    EXPECT_EQ(w.expiries[0], Phase::receiving);
    EXPECT_EQ(w.timer.limit(w.expiries[0]), 300ms);
}

TEST(RequestPhaseTimer, EachPhaseRunsOutAsItsOwn)
{
    struct Case {
        const char* what;
        std::function<void(RequestPhaseTimer&)> events;
        Phase phase;
        bool requestStarted;
        std::chrono::milliseconds limit;
    };
    const Case cases[] = {
        {"no sign of a connection", [](RequestPhaseTimer&) {}, Phase::connecting, false, 100ms},
        {"TLS up", [](RequestPhaseTimer& t) { t.encrypted(); }, Phase::sending, false, 200ms},
        {"part of the body sent", [](RequestPhaseTimer& t) { t.requestSent(false); }, Phase::sending, true, 200ms},
        {"more of the body sent",
            [](RequestPhaseTimer& t) {
                t.encrypted();
                t.requestSent(false);
                t.requestSent(false);
            },
            Phase::sending, true, 200ms},
        {"all of it sent", [](RequestPhaseTimer& t) { t.requestSent(true); }, Phase::receiving, true, 300ms},
        {"the reply began", [](RequestPhaseTimer& t) { t.replyProgress(); }, Phase::receiving, true, 300ms},
        {"no way back from receiving",
            [](RequestPhaseTimer& t) {
                // Once the reply has begun, later signs of sending must leave the phase and its
                // 300ms alone.
                t.replyProgress();
                t.encrypted();
                t.requestSent(false);
            },
            Phase::receiving, true, 300ms},
    };
    for (const bool bodylessWaitsOn : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // A connect wait that has ended with a sign of the request is not waited on.
            if (bodylessWaitsOn && c.phase == Phase::connecting) {
                // With the flag on, the first expire() here would report nothing and the check for
                // one expiry would fail; the test above covers that path.
                continue;
            }
            WatchedPhases w(bodylessWaitsOn);
            c.events(w.timer);
            EXPECT_EQ(w.timer.phase(), c.phase);
            EXPECT_EQ(w.timer.requestStarted(), c.requestStarted);
            w.timer.expire();
            ASSERT_EQ(w.expiries.size(), 1u);
            EXPECT_EQ(w.expiries[0], c.phase);
            EXPECT_EQ(w.timer.limit(w.expiries[0]), c.limit);
        }
    }
}
