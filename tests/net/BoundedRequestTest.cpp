/*
 * Runs sendBounded against a local stub server and checks which limit ends a request and what the
 * reply then holds. The path of a request selects how the stub behaves, such as staying silent,
 * trickling or sending too much, and boundedGet supplies distant timeouts and a body cap, of which
 * a case changes just what it needs. The outcome is read from BoundedReply: ended says how it
 * finished, and timedOutIn names the phase if a phase limit ran out. Further tests cover writing
 * to a sink, ordinary failures and stopping through a handle.
 */
#include "net/BoundedRequest.h"

#include "fakes/StubHttpServer.h"
#include "support/AwaitTask.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace veskar;
using namespace std::chrono_literals;
using Ended = BoundedReply::Ended;
using Phase = RequestPhaseTimer::Phase;

namespace {

// The limit each case lets run out; the others are far away or off.
constexpr std::chrono::milliseconds kShort = 150ms;
// Long enough that only the limit a case shortens can run out during the test.
constexpr std::chrono::milliseconds kFar = 60s;
constexpr qint64 kCap = 1000;

/// Answers every request the way the test names by its path.
StubReply boundedStubAnswer(const StubRequest& request)
{
    const QByteArray& path = request.path;
    if (path == "/hang") {
        return StubReply{0, {}, {}, StubReply::Mode::hang};
    }
    if (path == "/trickle") {
        // A byte every 10 ms never leaves the connection silent for the receive limit.
        StubReply reply{200, {{"Content-Length", "100000"}}, "x", StubReply::Mode::drip};
        // At this pace the 100000 announced bytes would take about 1000 seconds, far past the
        // overall limit the case sets.
        reply.dripMs = 10;
        return reply;
    }
    if (path == "/announced") {
        // The announced length is far above the cap while hardly any data is sent, so the request
        // has to be ended by the header and not by counting bytes.
        return StubReply{200, {{"Content-Length", "1000001"}}, "x", StubReply::Mode::drip};
    }
    if (path == "/unannounced") {
        // Without a Content-Length the size is known only as data arrives, so the cap of 1000 has
        // to be noticed while the 4000 bytes are read.
        return StubReply{0, {}, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(4000, 'x'),
            StubReply::Mode::stall};
    }
    if (path == "/at-the-cap") {
        // Exactly as long as the cap, which must still count as allowed.
        return StubReply{200, {{"X-Kind", "full"}}, QByteArray(kCap, 'y')};
    }
    return StubReply{404, {}, "none here"};
}

struct LimitCase {
    const char* name;
    /// The request as the case sends it to the stub's origin (scheme included).
    std::function<BoundedRequest(const StubHttpServer& stub)> request;
    Ended ended;
    // Set only when a single phase ran out of time. The overall limit spans the phases, so it
    // reports timedOut with no phase.
    std::optional<Phase> timedOutIn;
};

BoundedRequest boundedGet(const QString& url)
{
    BoundedRequest bounded;
    bounded.request = QNetworkRequest(QUrl(url));
    // All four limits start far away, so a case can shorten one and be sure which one ended the
    // request.
    bounded.timeouts = {kFar, kFar, kFar, kFar};
    bounded.maxBodyBytes = kCap;
    return bounded;
}

}  // namespace

TEST(BoundedRequest, EachLimitEndsTheRequestThatRunsIntoIt)
{
    const LimitCase cases[] = {
        // A TLS handshake nobody answers: the connection never comes up.
        {"a silent TLS peer",
            [](const StubHttpServer& stub) {
                BoundedRequest bounded = boundedGet(QStringLiteral("https://127.0.0.1:%1/hang").arg(stub.port()));
                bounded.timeouts.connect = kShort;
                return bounded;
            },
            Ended::timedOut, Phase::connecting},
        {"no answer",
            [](const StubHttpServer& stub) {
                BoundedRequest bounded = boundedGet(stub.origin() + QStringLiteral("/hang"));
                bounded.timeouts.receive = kShort;
                return bounded;
            },
            Ended::timedOut, Phase::receiving},
        {"an answer that trickles",
            [](const StubHttpServer& stub) {
                BoundedRequest bounded = boundedGet(stub.origin() + QStringLiteral("/trickle"));
                bounded.timeouts.overall = 300ms;
                // The cap is lifted because the announced 100000 bytes would otherwise end the
                // request as tooLarge before the overall limit runs out.
                bounded.maxBodyBytes = std::nullopt;
                return bounded;
            },
            Ended::timedOut, std::nullopt},
        {"a body announced larger than the cap",
            [](const StubHttpServer& stub) { return boundedGet(stub.origin() + QStringLiteral("/announced")); },
            Ended::tooLarge, std::nullopt},
        {"a body arriving larger than the cap",
            [](const StubHttpServer& stub) { return boundedGet(stub.origin() + QStringLiteral("/unannounced")); },
            Ended::tooLarge, std::nullopt},
        {"a body arriving larger than the cap into a sink",
            [](const StubHttpServer& stub) {
                BoundedRequest bounded = boundedGet(stub.origin() + QStringLiteral("/unannounced"));
                // Allocated without an owner, as the case only returns the request. The loop below
                // takes ownership of it.
                auto* sink = new QBuffer;
                sink->open(QIODevice::WriteOnly);
                bounded.sink = sink;
                return bounded;
            },
            Ended::tooLarge, std::nullopt},
        {"a sink that takes nothing",
            [](const StubHttpServer& stub) {
                BoundedRequest bounded = boundedGet(stub.origin() + QStringLiteral("/at-the-cap"));
                auto* sink = new QBuffer;
                // Opened for reading only, so each write to it fails and the request must end as
                // notWritten although the answer itself is fine.
                sink->open(QIODevice::ReadOnly);
                bounded.sink = sink;
                return bounded;
            },
            Ended::notWritten, std::nullopt},
        {"a body at the cap",
            [](const StubHttpServer& stub) { return boundedGet(stub.origin() + QStringLiteral("/at-the-cap")); },
            Ended::finished, std::nullopt},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        StubHttpServer stub(boundedStubAnswer);
        QNetworkAccessManager network;
        BoundedRequest bounded = c.request(stub);
        // Takes ownership before bounded is moved away in the next statement. The sink must stay
        // alive until the reply is in, and this pointer, null for the cases without a sink, is
        // released at the end of the pass.
        std::unique_ptr<QIODevice> sink(bounded.sink);
        const BoundedReply reply = awaitTask(sendBounded(network, std::move(bounded)));
        EXPECT_EQ(reply.ended, c.ended) << reply.errorString.toStdString();
        EXPECT_EQ(reply.timedOutIn, c.timedOutIn);
        if (c.ended == Ended::finished) {
            EXPECT_EQ(reply.statusCode(), 200);
            EXPECT_EQ(reply.body, QByteArray(kCap, 'y'));
            EXPECT_TRUE(reply.headers.contains(QNetworkReply::RawHeaderPair("X-Kind", "full")));
        } else {
            // One byte past the cap is enough to know that a body is too large, so up to 1001
            // bytes may be counted but no more.
            EXPECT_LE(reply.bodyBytes, kCap + 1);
        }
        if (c.ended == Ended::notWritten) {
            EXPECT_FALSE(reply.sinkError.isEmpty());
        }
    }
}

TEST(BoundedRequest, TheBodyGoesToASinkAsItArrives)
{
    StubHttpServer stub(boundedStubAnswer);
    QNetworkAccessManager network;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    BoundedRequest bounded = boundedGet(stub.origin() + QStringLiteral("/at-the-cap"));
    bounded.sink = &sink;
    const BoundedReply reply = awaitTask(sendBounded(network, std::move(bounded)));
    EXPECT_EQ(reply.ended, Ended::finished);
    EXPECT_EQ(sink.data(), QByteArray(kCap, 'y'));
    // With a sink the data is not kept in the reply as well, though bodyBytes still counts what
    // passed through.
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_EQ(reply.bodyBytes, kCap);
}

TEST(BoundedRequest, AnErrorStatusAndARefusedConnectionAreAnswersNotLimits)
{
    StubHttpServer stub(boundedStubAnswer);
    quint16 closed = 0;
    {
        // Port 0 lets the system pick a free port. The server closes at the end of this block,
        // which leaves a number on which nothing listens, so a connection to it is refused.
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        closed = gone.serverPort();
    }
    QNetworkAccessManager network;
    const BoundedReply missing =
        awaitTask(sendBounded(network, boundedGet(stub.origin() + QStringLiteral("/missing"))));
    // A 404 is a complete answer: ended is finished, and the failure shows only in the status code
    // and Qt's error, with the body still available.
    EXPECT_EQ(missing.ended, Ended::finished);
    EXPECT_EQ(missing.statusCode(), 404);
    EXPECT_EQ(missing.body, "none here");
    EXPECT_EQ(missing.error, QNetworkReply::ContentNotFoundError);

    const BoundedReply refused =
        awaitTask(sendBounded(network, boundedGet(QStringLiteral("http://127.0.0.1:%1/x").arg(closed))));
    // A refused connection also counts as finished, because no limit was hit. The invalid status
    // is what tells it from an HTTP answer, and requestStarted stays false since the request never
    // went out.
    EXPECT_EQ(refused.ended, Ended::finished);
    EXPECT_FALSE(refused.status.isValid());
    EXPECT_EQ(refused.error, QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(refused.requestStarted);
}

TEST(BoundedRequest, AStopEndsTheRequestAndResumesItsCallerAtOnce)
{
    StubHttpServer stub(boundedStubAnswer);
    QNetworkAccessManager network;
    auto handle = std::make_shared<RequestHandle>();
    std::optional<BoundedReply> reply;
    // The lambda captures nothing and gets its data as parameters, because these live in the
    // coroutine's frame while captures would vanish with the temporary lambda. The result is
    // written through a reference, so reply has to outlive the task.
    auto waiting = [](QCoro::Task<BoundedReply> sending, std::optional<BoundedReply>& out) -> QCoro::Task<> {
        out = co_await std::move(sending);
    }(sendBounded(network, boundedGet(stub.origin() + QStringLiteral("/hang")), handle), reply);
    // Waits until the stub has the request, so that the stop meets one that is under way and not
    // one still being set up.
    ASSERT_TRUE(waitUntil([&] { return stub.requests.size() == 1; }));
    ASSERT_TRUE(handle->running());
    handle->stop();
    // No event loop runs between stop() and this check, so the reply can be present only if stop()
    // resumed the waiting coroutine before returning.
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->ended, Ended::stopped);
    EXPECT_FALSE(handle->running());
}
