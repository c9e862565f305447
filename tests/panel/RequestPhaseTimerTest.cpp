/*
 * Drives a request timer through its phases and checks which error it reports when the time of
 * each one runs out. Watched starts a timer with three different limits and collects what it
 * signals. A test then feeds it events such as encrypted() or replyProgress() and calls expire()
 * in place of the clock.
 */
#include "panel/RequestPhaseTimer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veskar;
using namespace std::chrono_literals;
using Phase = RequestPhaseTimer::Phase;

namespace {

// The timer under test with the expiries it reported. Expiry is called by hand, so no test
// waits for a real time-out.
struct Watched {
    // The limits differ so that the number in a reported text shows which one ran out: 100 ms to
    // connect, 200 ms to send, 300 ms to receive.
    explicit Watched(bool hasBody, std::chrono::milliseconds connect = 100ms) : timer(connect, 200ms, 300ms, hasBody)
    {
        // The slot holds this object's address, so a Watched must stay where it was built.
        QObject::connect(&timer, &RequestPhaseTimer::expired, [this](HttpErrorKind kind, const QString& text) {
            expiries.push_back({kind, text});
        });
        timer.start();
    }
    RequestPhaseTimer timer;
    std::vector<std::pair<HttpErrorKind, QString>> expiries;
};

}  // namespace

TEST(RequestPhaseTimer, ABodylessConnectWaitGoesOnAsAReceiveWait)
{
    Watched w(false);
    ASSERT_EQ(w.timer.phase(), Phase::connecting);
    // Without a body the first expiry is silent: the timer moves on to receiving and counts the
    // request as started. Only the second expiry is an error.
    w.timer.expire();
    EXPECT_TRUE(w.expiries.empty());
    EXPECT_EQ(w.timer.phase(), Phase::receiving);
    EXPECT_TRUE(w.timer.requestStarted());
    w.timer.expire();
    ASSERT_EQ(w.expiries.size(), 1u);
    EXPECT_EQ(w.expiries[0].first, HttpErrorKind::receiveTimeout);
    EXPECT_EQ(w.expiries[0].second, QStringLiteral("The reply did not arrive within 300 ms."));
}

TEST(RequestPhaseTimer, EachPhaseRunsOutAsItsOwnKind)
{
    struct Case {
        const char* what;
        std::function<void(RequestPhaseTimer&)> events;
        Phase phase;
        bool requestStarted;
        HttpErrorKind kind;
        const char* text;
    };
    const Case cases[] = {
        {"no sign of a connection", [](RequestPhaseTimer&) {}, Phase::connecting, false,
            HttpErrorKind::connectionTimeout, "The connection took longer than 100 ms."},
        {"TLS up", [](RequestPhaseTimer& t) { t.encrypted(); }, Phase::sending, false, HttpErrorKind::sendTimeout,
            "Sending the request took longer than 200 ms."},
        {"part of the body sent", [](RequestPhaseTimer& t) { t.requestSent(false); }, Phase::sending, true,
            HttpErrorKind::sendTimeout, "Sending the request took longer than 200 ms."},
        {"all of it sent", [](RequestPhaseTimer& t) { t.requestSent(true); }, Phase::receiving, true,
            HttpErrorKind::receiveTimeout, "The reply did not arrive within 300 ms."},
        {"the reply began", [](RequestPhaseTimer& t) { t.replyProgress(); }, Phase::receiving, true,
            HttpErrorKind::receiveTimeout, "The reply did not arrive within 300 ms."},
        {"no way back from receiving",
            [](RequestPhaseTimer& t) {
                // From connecting, encrypted() or requestSent(false) leads to sending. Once the
                // reply has begun, neither may move the timer back.
                t.replyProgress();
                t.encrypted();
                t.requestSent(false);
            },
            Phase::receiving, true, HttpErrorKind::receiveTimeout, "The reply did not arrive within 300 ms."},
    };
    for (const auto& c : cases) {
        // With a body there is no silent first expiry, so one expire() must give exactly one
        // report in every row.
        Watched w(true);
        c.events(w.timer);
        EXPECT_EQ(w.timer.phase(), c.phase) << c.what;
        EXPECT_EQ(w.timer.requestStarted(), c.requestStarted) << c.what;
        w.timer.expire();
        ASSERT_EQ(w.expiries.size(), 1u) << c.what;
        EXPECT_EQ(w.expiries[0].first, c.kind) << c.what;
        EXPECT_EQ(w.expiries[0].second, QString::fromUtf8(c.text)) << c.what;
    }
}
