/*
 * Checks the socket service without any real core: a fake helper records each start, and a peer
 * inside the test connects to the service's port and plays the core. A request begins when its
 * method is called, so a test usually makes the call, waits for the line at the peer, replies
 * using the id in that line and then awaits the task. This puts the test in charge of every byte
 * and of the moment a connection drops. The fake host collects logs, notices and restart requests,
 * which show what the service made of it all. The last two tests build their own service, because
 * they need one that fails to start or was not started.
 */
#include "proxycore/ClashService.h"

#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// A service whose core is "started" by a fake helper service: the test's peer plays the core.
class ClashServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path need not exist, because the fake helper takes the start and no process is run.
        service = std::make_unique<ClashService>(
            ClashService::Settings{[] { return QStringLiteral("/nonexistent/VeskarCore"); }, pidPath()}, &host,
            &helper);
        QObject::connect(service.get(), &ClashService::coreEvent,
            [this](const std::string& text) { events.push_back(text); });
        service->start();
        // Both conditions are needed: the helper has been asked, and the service has finished its
        // own part of the start. Each test then begins with a service that waits for a connection.
        ASSERT_TRUE(waitUntil([&] { return !helper.starts.isEmpty() && !service->isStarting(); }));
    }

    // Lies in a folder that the fixture does not create. A core started by the helper is not the
    // service's child, so no pid file is expected there.
    QString pidPath() const { return dir.filePath(QStringLiteral("home/core.pid")); }

    // Plays the core connecting. It waits for the service to accept the peer, so a request made
    // afterwards goes to a live connection. Call it again after a restart to play the next core.
    std::unique_ptr<FakeCorePeer> connectPeer()
    {
        auto peer = std::make_unique<FakeCorePeer>(service->serverPort());
        waitUntil([&] { return service->isConnected(); });
        return peer;
    }

    QTemporaryDir dir;
    FakeCoreHost host;
    FakeHelperAccess helper;
    std::vector<std::string> events;
    // Declared last and so destroyed first, while the host, the helper and the list of events that
    // it reports to still exist.
    std::unique_ptr<ClashService> service;
};

TEST_F(ClashServiceTest, StartsTheCoreThroughTheHelperWithTheServerPort)
{
    EXPECT_TRUE(awaitTask(service->preload()));
    // One entry of the form path, blank, port: with port 5000 it would read
    // "/nonexistent/VeskarCore 5000".
    EXPECT_EQ(helper.starts,
        QStringList{QStringLiteral("/nonexistent/VeskarCore ") + QString::number(service->serverPort())});
    EXPECT_FALSE(service->hasChild());
    EXPECT_FALSE(QFile::exists(pidPath()));
}

// Pins the exact form of a request line, since the core at the other end depends on it: the keys,
// their order, the lack of spaces and the shape of the id.
TEST_F(ClashServiceTest, RequestLineIsByteExact)
{
    auto peer = connectPeer();
    CoreState state;
    state.currentProfileName = QStringLiteral("订阅");
    state.bypassDomain = {QStringLiteral("localhost")};
    auto task = service->setState(state);
    ASSERT_TRUE(peer->waitForLines(1));
    const std::string line = peer->lines[0].toStdString();
    // Anchored at both ends, so nothing may stand before or after the object. An id is the method,
    // a hash sign, 16 digits and 8 small letters.
    const QRegularExpression shape(QString::fromUtf8(
        R"re(^\{"method":"setState","data":"(.*)","default-value":false,"id":"setState#\d{16}[a-z]{8}"\}$)re"));
    const auto match = shape.match(QString::fromStdString(line));
    ASSERT_TRUE(match.hasMatch()) << line;
    // The record travels as JSON text inside "data"; non-ASCII stays UTF-8.
    EXPECT_NE(line.find("\\\"current-profile-name\\\":\\\"订阅\\\""), std::string::npos) << line;
    // Silence would end setState with false, so replying true shows that the result came from the
    // peer.
    peer->reply(nlohmann::json::parse(line), true);
    EXPECT_TRUE(awaitTask(std::move(task)));
}

TEST_F(ClashServiceTest, RequestSentBeforeTheCoreConnectsIsDeliveredOnConnect)
{
    // Called before any peer exists, so the line has to wait in the service until one connects.
    auto task = service->getTraffic();
    auto peer = connectPeer();
    ASSERT_TRUE(peer->waitForLines(1));
    // The data is a text that happens to hold JSON. The caller gets it back as it was sent, not
    // parsed.
    peer->reply(nlohmann::json::parse(peer->lines[0].toStdString()), R"({"up":1,"down":2})");
    EXPECT_EQ(awaitTask(std::move(task)), QString::fromUtf8(R"({"up":1,"down":2})"));
}

// A request whose caller has already been given a failure must leave the queue. The request made
// after it is there to show what the core does receive.
TEST_F(ClashServiceTest, RequestThatTimedOutBeforeTheCoreConnectedIsNeverSent)
{
    // Only updateConfig runs out quickly. The later getTraffic has 5 s, enough to outlast the
    // connecting of the peer.
    service->setTimeouts([](ActionMethod method, std::chrono::milliseconds) {
        return method == ActionMethod::updateConfig ? 10ms : 5000ms;
    });
    // The caller is told the apply failed; a core connecting later must not apply it anyway.
    EXPECT_THROW(awaitTask(service->updateConfig(UpdateConfigParams{})), CoreNoAnswerError);
    auto waiting = service->getTraffic();
    auto peer = connectPeer();
    ASSERT_TRUE(peer->waitForLines(1));
    const auto request = nlohmann::json::parse(peer->lines[0].toStdString());
    // Lines are sent in order, so an updateConfig left in the queue would have been the first to
    // arrive.
    EXPECT_EQ(request["method"], "getTraffic");
    peer->reply(request, "{}");
    EXPECT_EQ(awaitTask(std::move(waiting)), QStringLiteral("{}"));
    // Checked after a full round trip, so the old request did not follow behind the new one
    // either.
    EXPECT_EQ(peer->lines.size(), 1);
}

// Silence ends a request in a way that suits its result: an empty text, false, a delay of -1, or
// an exception where an empty text would read as success.
TEST_F(ClashServiceTest, SilentCoreEndsEachRequestWithItsTimeoutValue)
{
    service->setTimeouts([](ActionMethod, std::chrono::milliseconds) { return 20ms; });
    auto peer = connectPeer();
    EXPECT_EQ(awaitTask(service->getProxies()), QString());
    EXPECT_FALSE(awaitTask(service->setState(CoreState{})));
    const auto delay = nlohmann::json::parse(
        awaitTask(service->asyncTestDelay(QStringLiteral("https://t"), QStringLiteral("A"))).toStdString());
    // Both sides are parsed JSON here, so the order of the keys does not matter.
    EXPECT_EQ(delay, (nlohmann::json{{"name", "A"}, {"url", "https://t"}, {"value", -1}}));
    // Silence must not read as "valid", "applied" or "updated".
    EXPECT_THROW(awaitTask(service->validateConfig(QStringLiteral("x"))), CoreNoAnswerError);
    EXPECT_THROW(awaitTask(service->updateConfig(UpdateConfigParams{})), CoreNoAnswerError);
    EXPECT_THROW(awaitTask(service->updateGeoData(UpdateGeoDataParams{})), CoreNoAnswerError);
}

TEST_F(ClashServiceTest, UnusableLinesAreDroppedOneLogEachAndReadingGoesOn)
{
    auto peer = connectPeer();
    auto task = service->getConnections();
    ASSERT_TRUE(peer->waitForLines(1));
    const auto request = nlohmann::json::parse(peer->lines[0].toStdString());
    // Starting and connecting may have logged something already, and the count below is to cover
    // the bad lines alone.
    host.logs.clear();
    // Four lines: blanks, an array, no JSON, and an unknown method. The last ends in a carriage
    // return and line feed, which must count as one line end, or an empty fifth line would add a
    // log.
    peer->send("   \n[]\nnot json\n{\"method\":\"noSuchMethod\",\"data\":1}\r\n");
    // The reply carries a name whose UTF-8 bytes are split across two writes.
    const std::string reply =
        nlohmann::json{{"method", "getConnections"}, {"data", "节点"}, {"id", request["id"]}}.dump();
    // The character takes three bytes in UTF-8, so adding 1 puts its first byte in the first write
    // and the other two in the second.
    const auto cut = reply.find("节") + 1;
    peer->send(QByteArray::fromStdString(reply.substr(0, cut)));
    // Waiting for the four logs makes the service read the first write before the rest is sent, so
    // the character really arrives in two pieces.
    waitUntil([&] { return host.logs.size() >= 4; });
    // Ends in a carriage return with no line feed, and the reply must still be taken as a complete
    // line.
    peer->send(QByteArray::fromStdString(reply.substr(cut) + "\r"));
    EXPECT_EQ(awaitTask(std::move(task)), QString::fromUtf8("节点"));
    EXPECT_EQ(host.logs.size(), 4) << host.logs.join(QLatin1Char('|')).toStdString();
}

// The over-deep line carries the id of the open request. It must be dropped without ending that
// request, so that the proper reply with the same id still reaches its caller.
TEST_F(ClashServiceTest, DeeplyNestedLinesAreDroppedAndReadingGoesOn)
{
    auto peer = connectPeer();
    auto task = service->getConnections();
    ASSERT_TRUE(peer->waitForLines(1));
    const auto request = nlohmann::json::parse(peer->lines[0].toStdString());
    host.logs.clear();
    const std::string id = request["id"];
    // The brackets are balanced, so this is valid JSON and its depth is the only thing wrong with
    // it. Code that calls itself once for each level would use up the stack.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    // A well-formed reply whose data nests 200,000 levels, then the real one.
    peer->send(QByteArray::fromStdString(R"({"method":"getConnections","id":")" + id + R"(","data":)" + deep + "}\n"));
    waitUntil([&] { return host.logs.size() >= 1; });
    peer->reply(request, "ok");
    EXPECT_EQ(awaitTask(std::move(task)), QStringLiteral("ok"));
    EXPECT_TRUE(host.logs.first().startsWith(QStringLiteral("core line dropped: "))) << host.logs.first().toStdString();
}

TEST_F(ClashServiceTest, WrongTypeAndRepeatedRepliesLogOnlyTheId)
{
    service->setTimeouts([](ActionMethod, std::chrono::milliseconds) { return 2000ms; });
    auto peer = connectPeer();
    auto wrong = service->validateConfig(QStringLiteral("cfg"));
    auto twice = service->getProxies();
    ASSERT_TRUE(peer->waitForLines(2));
    const auto r1 = nlohmann::json::parse(peer->lines[0].toStdString());
    const auto r2 = nlohmann::json::parse(peer->lines[1].toStdString());
    host.logs.clear();
    // The caller expects a text and gets an object. The word "secret" stands for content that must
    // not turn up in the log.
    peer->reply(r1, nlohmann::json{{"secret", "x"}});
    EXPECT_THROW(awaitTask(std::move(wrong)), CoreNoAnswerError);
    peer->reply(r2, "first");
    EXPECT_EQ(awaitTask(std::move(twice)), QStringLiteral("first"));
    // The request was answered by "first", so this second reply has no caller left and must be
    // logged, not delivered.
    peer->reply(r2, "second");
    waitUntil([&] { return host.logs.size() >= 2; });
    ASSERT_EQ(host.logs.size(), 2);
    // Ending in the id rules out any of the reply's data after it. The next check rules out the
    // data in front.
    EXPECT_TRUE(host.logs[0].endsWith(QString::fromStdString(r1["id"])));
    EXPECT_FALSE(host.logs[0].contains(QStringLiteral("secret")));
    EXPECT_TRUE(host.logs[1].endsWith(QString::fromStdString(r2["id"])));
}

TEST_F(ClashServiceTest, LateReplyAfterTheTimeoutIsIgnoredQuietly)
{
    // Only the request that is to time out has a short time-out: the probe that follows keeps
    // the table's, so a busy machine cannot time it out before its reply is read.
    service->setTimeouts([](ActionMethod method, std::chrono::milliseconds timeout) {
        return method == ActionMethod::getProxies ? 10ms : timeout;
    });
    // Long enough for the late reply to arrive while the service still remembers the request that
    // timed out.
    service->setExpiryGrace(5000ms);
    auto peer = connectPeer();
    auto task = service->getProxies();
    ASSERT_TRUE(peer->waitForLines(1));
    EXPECT_EQ(awaitTask(std::move(task)), QString());
    host.logs.clear();
    peer->reply(nlohmann::json::parse(peer->lines[0].toStdString()), "late");
    // The probe's one reply comes after the late one on the same stream: once the probe has
    // it, the late reply has been handled.
    auto probe = service->getTraffic();
    ASSERT_TRUE(peer->waitForLines(2));
    peer->reply(nlohmann::json::parse(peer->lines[1].toStdString()), "t");
    EXPECT_EQ(awaitTask(std::move(probe)), QStringLiteral("t"));
    EXPECT_TRUE(host.logs.isEmpty()) << host.logs.join(QLatin1Char('|')).toStdString();
}

// Destroying the service must resume a caller who is still waiting, or its coroutine would hang
// for ever.
TEST_F(ClashServiceTest, CallersStillWaitingAreFinishedWhenTheServiceGoes)
{
    auto peer = connectPeer();
    auto proxies = service->getProxies();
    ASSERT_TRUE(peer->waitForLines(1));
    // Empty until the caller has run on, which keeps "not finished" apart from "finished with an
    // empty text".
    std::optional<QString> got;
    auto caller = [](QCoro::Task<QString>& request, std::optional<QString>& out) -> QCoro::Task<> {
        out = co_await request;
    }(proxies, got);
    // No event loop runs between this and the checks, so the caller has to be finished within the
    // destructor.
    service.reset();
    // Ended with its time-out value, as a silent core would end it; the host hears nothing.
    EXPECT_EQ(got, QString());
    EXPECT_EQ(host.restarts, 0);
    EXPECT_TRUE(host.notices.isEmpty());
}

TEST_F(ClashServiceTest, EventsAreQueuedAndCompleteTheirRequestIfAny)
{
    auto peer = connectPeer();
    // The data is itself JSON text with its quotes escaped. The null id matches no request, so the
    // line goes out as an event, with the escapes removed.
    peer->send(R"({"method":"message","data":"{\"type\":\"loaded\",\"data\":\"p\"}","id":null})"
               "\n");
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], R"({"type":"loaded","data":"p"})");
}

TEST_F(ClashServiceTest, LostConnectionEndsPendingRequestsAtOnceAndRestarts)
{
    auto peer = connectPeer();
    auto task = service->getProxies();  // would wait 5 s
    auto strict = service->updateConfig(UpdateConfigParams{});  // would wait 120 s
    ASSERT_TRUE(peer->waitForLines(2));
    // One request of each kind is open when the connection drops: getProxies returns its empty
    // value and updateConfig throws, both without waiting out their time.
    peer->close();
    EXPECT_EQ(awaitTask(std::move(task)), QString());
    EXPECT_THROW(awaitTask(std::move(strict)), CoreNoAnswerError);
    // One restart for the one lost connection, however many requests were open at the time.
    EXPECT_EQ(host.restarts, 1);
    EXPECT_FALSE(service->isConnected());
}

TEST_F(ClashServiceTest, SecondConnectionNeverReplacesTheLiveOne)
{
    auto peer = connectPeer();
    // Connects to the same port while the first peer is live. The service has to close this
    // connection and leave the first untouched.
    FakeCorePeer intruder(service->serverPort());
    ASSERT_TRUE(waitUntil([&] { return !intruder.isConnected(); }));
    EXPECT_TRUE(peer->isConnected());
    auto task = service->getTraffic();
    peer->onRequest = [&](const nlohmann::json& r) {
        peer->reply(r, "ok");
    };
    EXPECT_EQ(awaitTask(std::move(task)), QStringLiteral("ok"));
    EXPECT_TRUE(intruder.lines.isEmpty());
    EXPECT_EQ(host.restarts, 0);
}

TEST_F(ClashServiceTest, RestartExpectsTheNewCoresConnection)
{
    auto peer = connectPeer();
    awaitTask(service->reStart());
    // The first entry is the start made by SetUp, the second the restart.
    EXPECT_EQ(helper.starts.size(), 2);
    // The first peer has not closed its end, so it is the service that gave up the old connection.
    EXPECT_FALSE(service->isConnected());
    auto next = connectPeer();
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(host.restarts, 0);  // a restart we asked for is not a lost core
}

TEST_F(ClashServiceTest, RestartsInQuickSuccessionStartOneCore)
{
    // Drops the start made by SetUp, so the count below covers the two restarts alone.
    helper.starts.clear();
    auto a = service->reStart();
    // Called before the first restart has been awaited, so it has to join the one in progress
    // instead of starting a second core.
    auto b = service->reStart();
    awaitTask(std::move(a));
    awaitTask(std::move(b));
    EXPECT_EQ(helper.starts.size(), 1);
}

TEST_F(ClashServiceTest, EndedRequestsLeaveTheOutboxWhileNoCoreConnects)
{
    service->setTimeouts([](ActionMethod, std::chrono::milliseconds) { return 1ms; });
    std::vector<QCoro::Task<QString>> requests;
    for (int i = 0; i < 1000; ++i) {
        requests.push_back(service->getTraffic());
    }
    // The time-outs need the event loop, which has not run since the first call, so all 1000
    // requests are still queued although each had just 1 ms.
    EXPECT_EQ(service->unsentCount(), 1000u);
    for (auto& request : requests) {
        EXPECT_EQ(awaitTask(std::move(request)), QString());
    }
    // If ended requests stayed queued, the queue would grow for as long as no core connects.
    EXPECT_EQ(service->unsentCount(), 0u);
    EXPECT_EQ(service->pendingCount(), 0u);
}

TEST_F(ClashServiceTest, AnsweredRequestLeavesNothingWaiting)
{
    auto peer = connectPeer();
    peer->onRequest = [&](const nlohmann::json& r) {
        peer->reply(r, "t");
    };
    // Its 30 s time-out has nothing left to end.
    EXPECT_EQ(awaitTask(service->getTraffic()), QStringLiteral("t"));
    EXPECT_EQ(service->pendingCount(), 0u);
}

// If the first waiter ran while the service was still reading, its restart would end the second
// request before that reply was seen, and setState would return false.
TEST_F(ClashServiceTest, WaitersRunAfterTheWholeChunkOfReplies)
{
    auto peer = connectPeer();
    // The first waiter restarts the core as soon as it runs; the second reply came in the same
    // chunk and still reaches its request.
    auto first = [](ClashService& s) -> QCoro::Task<QString> {
        const QString traffic = co_await s.getTraffic();
        co_await s.reStart();
        co_return traffic;
    }(*service);
    auto second = service->setState(CoreState{});
    ASSERT_TRUE(peer->waitForLines(2));
    const auto r1 = nlohmann::json::parse(peer->lines[0].toStdString());
    const auto r2 = nlohmann::json::parse(peer->lines[1].toStdString());
    const nlohmann::json replies[] = {{{"method", r1["method"]}, {"data", "t"}, {"id", r1["id"]}},
        {{"method", r2["method"]}, {"data", true}, {"id", r2["id"]}}};
    // Both lines go out in a single write, so the service can read them in one go.
    peer->send(QByteArray::fromStdString(replies[0].dump() + "\n" + replies[1].dump() + "\n"));
    EXPECT_EQ(awaitTask(std::move(first)), QStringLiteral("t"));
    EXPECT_TRUE(awaitTask(std::move(second)));
    EXPECT_EQ(helper.starts.size(), 2);
}

TEST_F(ClashServiceTest, RepliesBehindALongOneKeepTheirOrderAndAnUnreadableLongLineIsDropped)
{
    auto peer = connectPeer();
    std::vector<std::string> order;
    // Notes the name when the coroutine is resumed, so the list shows the order in which replies
    // were delivered and not the order in which the test awaits them.
    const auto awaitReply = [](QCoro::Task<QString> reply, std::vector<std::string>& seen,
                                std::string name) -> QCoro::Task<QString> {
        const QString text = co_await std::move(reply);
        seen.push_back(name);
        co_return text;
    };
    auto connections = awaitReply(service->getConnections(), order, "connections");
    auto traffic = awaitReply(service->getTraffic(), order, "traffic");
    auto total = awaitReply(service->getTotalTraffic(), order, "total");
    ASSERT_TRUE(peer->waitForLines(3));
    const auto r1 = nlohmann::json::parse(peer->lines[0].toStdString());
    const auto r2 = nlohmann::json::parse(peer->lines[1].toStdString());
    const auto r3 = nlohmann::json::parse(peer->lines[2].toStdString());
    // Megabytes of connections, then a line as long that is no JSON, then two short replies,
    // all in one write.
    const std::string many(3 * 1024 * 1024, 'c');
    const nlohmann::json replies[] = {{{"method", r1["method"]}, {"data", many}, {"id", r1["id"]}},
        {{"method", r2["method"]}, {"data", "t"}, {"id", r2["id"]}},
        {{"method", r3["method"]}, {"data", "all"}, {"id", r3["id"]}}};
    host.logs.clear();
    peer->send(QByteArray::fromStdString(replies[0].dump() + "\n" + std::string(1024 * 1024, '{') + "\n" +
        replies[1].dump() + "\n" + replies[2].dump() + "\n"));
    // The last reply is awaited first. Had it overtaken the long one, "total" would stand ahead of
    // "connections" in the list.
    EXPECT_EQ(awaitTask(std::move(total)), QStringLiteral("all"));
    EXPECT_EQ(awaitTask(std::move(traffic)), QStringLiteral("t"));
    EXPECT_EQ(awaitTask(std::move(connections)).size(), many.size());
    EXPECT_EQ(order, (std::vector<std::string>{"connections", "traffic", "total"}));
    // The one log belongs to the line of braces. The three replies around it leave none.
    EXPECT_EQ(host.logs.size(), 1) << host.logs.join(QLatin1Char('|')).toStdString();
}

// Takes one service through a connection, a loss, a restart, a shutdown and its final close, and
// compares the whole series of phases.
TEST_F(ClashServiceTest, PhasesFollowTheCoresLife)
{
    std::vector<ClashService::Phase> phases;
    // Connected after SetUp, so the phases of the first start are missing from the list. The phase
    // it led to is checked separately below.
    QObject::connect(service.get(), &ClashService::phaseChanged, [&](ClashService::Phase p) { phases.push_back(p); });
    QSignalSpy lost(service.get(), &ClashService::coreLost);
    QSignalSpy failed(service.get(), &ClashService::startFailed);
    EXPECT_EQ(service->phase(), ClashService::Phase::waiting);
    auto peer = connectPeer();
    peer->close();
    ASSERT_TRUE(waitUntil([&] { return service->phase() == ClashService::Phase::lost; }));
    awaitTask(service->reStart());
    auto next = connectPeer();
    awaitTask(service->shutdown());
    service->destroy();
    using P = ClashService::Phase;
    // connected and lost come from the first peer, starting and waiting from the restart,
    // connected from the second peer, idle from shutdown() and closed from destroy().
    EXPECT_EQ(phases,
        (std::vector<P>{P::connected, P::lost, P::starting, P::waiting, P::connected, P::idle, P::closed}));
    // The restart and the shutdown end things on purpose and must not count as losses, so just the
    // peer's own close is reported.
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0][0].toString(), QStringLiteral("The core closed its connection"));
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(host.restarts, 1);
    // Nothing starts on a closed service.
    EXPECT_THROW(awaitTask(service->reStart()), std::runtime_error);
    EXPECT_EQ(service->phase(), P::closed);
}

TEST(ClashServiceStart, FailedStartClearsTheStartingFlag)
{
    FakeCoreHost host;
    FakeHelperAccess helper;
    // Without a usable helper the service has to start the core itself, and that fails because the
    // path does not exist.
    helper.usable = false;
    ClashService service({[] { return QStringLiteral("/nonexistent/VeskarCore"); }, {}}, &host, &helper);
    QSignalSpy failed(&service, &ClashService::startFailed);
    service.start();
    waitUntil([&] { return !host.notices.isEmpty(); });
    ASSERT_EQ(host.notices.size(), 1);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().startsWith(QStringLiteral("The core could not be started: ")));
    EXPECT_EQ(service.phase(), ClashService::Phase::failed);
    // A second start is tried for real, not swallowed by a flag left set.
    EXPECT_THROW(awaitTask(service.reStart()), std::runtime_error);
    // Tried once more because a failed reStart() has to clear the flag too, not just the failed
    // start().
    EXPECT_THROW(awaitTask(service.reStart()), std::runtime_error);
}

// This service was not started and knows of no core, yet shutdown() must still pass the stop on to
// the helper and report success.
TEST(ClashServiceStart, ShutdownWithoutCoreStillAsksTheHelper)
{
    FakeCoreHost host;
    FakeHelperAccess helper;
    ClashService service({[] { return QString(); }, {}}, &host, &helper);
    EXPECT_TRUE(awaitTask(service.shutdown()));
    EXPECT_EQ(helper.stops, 1);
}

}  // namespace
}  // namespace veskar
