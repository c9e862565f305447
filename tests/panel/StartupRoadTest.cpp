/*
 * Exercises the road from program start to a working panel connection, with loopback servers in
 * place of the outside world. The first tests take the parts alone: measuring the clock offset,
 * fetching and decoding the remote configuration, racing tasks and tidying host lists. The
 * StartupRoadTest cases then join them: the pipeline syncs the time, fetches the configuration,
 * probes its hosts and hands the healthy one to the API service. The last cases cover life after
 * start-up, when a main endpoint fails and another has to be found, with or without asking the
 * user.
 */
#include "PanelTestSupport.h"
#include "fakes/FakeClock.h"
#include "fakes/FakePanelPreferences.h"
#include "fakes/FakeSecretStore.h"
#include "panel/ApiService.h"
#include "panel/BootstrapPipeline.h"
#include "panel/FirstSuccess.h"
#include "panel/GatewayCrypto.h"
#include "panel/GatewayEndpointManager.h"
#include "panel/GatewayFailoverInterceptor.h"
#include "panel/RemoteConfigRepository.h"
#include "panel/TimeSyncService.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>
#include <utility>

using namespace veskar;
using namespace veskar::test;

namespace {

// A complete document with an empty host list. Tests remove or alter single keys of it to see
// whether the decoder still accepts the result.
const char* kConfig = R"({"Authentication":"a","host_source":"https://site","Customer":"c","Crisp":"k","InviteLink":"i",
"UpdateUrl":"u","notice":1,"exchange":0,"TrafficDetails":1,"OnlineTicket":1,"hosts":[],"Carousel":[]})";

// Parses the template anew on each call, so hosts added for one document do not turn up in the
// next.
Json configWithHosts(const QStringList& hosts)
{
    Json c = Json::parse(kConfig);
    for (const QString& h : hosts) {
        c["hosts"].push_back(h.toStdString());
    }
    return c;
}

// An address that refuses connections: a loopback port bound but never listened on. The socket
// stays open until the program ends, so no server a test starts later can be given the same port
// (a port listened on once and closed can be handed out again at once).
QString refusedOrigin()
{
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port. getsockname() below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The order matters: bind() runs only on a valid socket, and getsockname() has a port to
    // report only after bind() succeeded.
    if (held < 0 || ::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no loopback port to refuse connections on";
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));
}

/// A gateway that opens sealed requests and answers in plain JSON.
struct Gateway {
    // The server's handler holds this object's address, so a Gateway must not be moved. Each
    // opened request is recorded before the answer is made, so a test sees it whatever the answer
    // is.
    explicit Gateway(std::function<StubReply(const Json& inner)> answer)
        : server([this, answer](const StubRequest& r) {
              const Json inner = openSealed(r, key);
              inners.append(inner);
              return answer(inner);
          })
    { }
    // Taken from a separate SecureGateway, and it still opens what the API service seals, so the
    // key does not depend on the instance. The time source is of no interest here and returns 0.
    QByteArray key = SecureGateway([]() -> QCoro::Task<qint64> { co_return 0; }).encryptionKey();
    QList<Json> inners;
    // Last on purpose: the handler uses the key and the list, so they must exist before the server
    // starts and go only after it has stopped.
    StubHttpServer server;
};

// An answer that counts as healthy: status 200 with data that is not null. The same status with
// null data is used below for an endpoint that must be passed over.
StubReply healthy(const Json&)
{
    return StubReply::json(200, Json::parse(R"({"data":{"ok":1}})"));
}

}  // namespace

TEST(TimeSync, OffsetsFromTheTimeService)
{
    FakeClock clock;
    // Ten seconds ahead of the fake clock, so the expected offset is exactly 10'000.
    qint64 serverMs = clock.nowMs() + 10'000;
    QByteArray body;
    int calls = 0;
    // Reads body by reference, so each assignment further down changes what the next request gets.
    StubHttpServer time([&](const StubRequest& r) {
        ++calls;
        EXPECT_EQ(r.path, "/checktime?otype=json");
        return StubReply{200, {{"Content-Type", "text/plain"}}, body, StubReply::Mode::respond};
    });
    TimeSyncSettings settings;
    settings.endpoint = time.origin();
    TimeSyncService service(clock, settings);
    body = "QZOutputJson={\"t\":" + QByteArray::number(serverMs) + "};";
    TimeSyncResult r = awaitTask(service.sync());
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.offset, 10'000);
    // Measured again on the next call: a retried start-up never reuses an old offset.
    body = "QZOutputJson={\"t\":" + QByteArray::number((clock.nowMs() - 20'000) / 1000) + "};";
    // This reply is in whole seconds. The result is exactly -20'000 only if the fake clock stands
    // on a full second, since the division drops the rest.
    r = awaitTask(service.sync());
    EXPECT_EQ(r.offset, -20'000);
    EXPECT_EQ(calls, 2);
    // Without the wrapper no time is found. The service asks three times before it gives up, which
    // takes the count from 2 to 5, and it returns offset 0 rather than the last good one.
    body = "{\"t\":\"1\"}";
    r = awaitTask(service.sync());
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(calls, 5);
    // Here the wrapper is right but the number is out of range. The parser throws on it, and
    // sync() must turn that into an ordinary failure, again after three requests.
    body = "QZOutputJson={\"t\":1e300};";
    r = awaitTask(service.sync());
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(calls, 8);
    // Two callers share one measurement.
    body = "QZOutputJson={\"t\":1000000000000};";
    // Both calls are made before either is awaited, so the second finds the first still under way.
    // The count rises by one, from 8 to 9.
    auto a = service.sync();
    auto b = service.sync();
    EXPECT_EQ(awaitTask(std::move(a)).offset, awaitTask(std::move(b)).offset);
    EXPECT_EQ(calls, 9);
}

TEST(TimeSync, ParsingAndPublishingRules)
{
    // Small numbers are seconds and are multiplied by 1000, large ones are already milliseconds.
    // 1'000'000'000'000 itself counts as milliseconds.
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\"t\":1700000000};")), 1'700'000'000'000);
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\"t\":1700000000123};")), 1'700'000'000'123);
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("x QZOutputJson={\"t\":1000000000000}; y")),
        1'000'000'000'000);
    // A missing wrapper or a time that is not a number gives no value. A number outside the
    // accepted range throws instead, as shown further down.
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\"t\":\"5\"};")), std::nullopt);
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("{\"t\":5}")), std::nullopt);
    // The wrapped object runs from the first wrapper to the last "};" after it, across lines.
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\n\"t\":1700000000,\"o\":{}};")),
        1'700'000'000'000);
    // From the first wrapper to the last "};" this text holds two objects with other text between
    // them, which is not valid JSON, so it throws rather than picking one of the times.
    EXPECT_ANY_THROW(TimeSyncService::parseServerMs(
        QStringLiteral("QZOutputJson={\"t\":1700000000}; QZOutputJson={\"t\":1800000000};")));
    // None of these has the opening wrapper with a "};" after it. In the second the only "};"
    // stands before the wrapper and must not be taken as its end.
    for (const char* body : {"QZOutputJson={\"t\":1700000000}", "}; QZOutputJson={\"t\":1700000000}",
             "QZOutputJson=\"t\":1700000000};", "QZOutputJson={;"}) {
        EXPECT_EQ(TimeSyncService::parseServerMs(QString::fromUtf8(body)), std::nullopt) << body;
    }
    // Only a time between 2001 and 2100 is a time: nothing else can overflow or wrap into an
    // offset that puts every request outside the panel's window.
    for (const char* t :
        {"1e300", "-1e300", "18446744073709551615", "-9223372036854775808", "4102444800000", "5", "-1700000000"}) {
        EXPECT_ANY_THROW(
            TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\"t\":%1};").arg(QLatin1String(t))))
            << t;
    }
    // The last millisecond before 2100 is accepted. One more gives 4102444800000, which is refused
    // above.
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\"t\":4102444799999};")), 4'102'444'799'999);
    // The fraction survives because the value is multiplied before it is cut to an integer:
    // 1700000000.5 seconds end in 500 milliseconds.
    EXPECT_EQ(TimeSyncService::parseServerMs(QStringLiteral("QZOutputJson={\"t\":1700000000.5};")), 1'700'000'000'500);
    // Small differences are published as no offset at all, larger ones unchanged: -5000 becomes 0,
    // while -5001 stays as measured.
    for (auto [measured, published] : {std::pair<qint64, qint64>{4999, 0}, {-5000, 0}, {5001, 5001}, {-5001, -5001}}) {
        EXPECT_EQ(TimeSyncService::publishable(measured), published);
    }
}

TEST(TimeSync, BodyIsBoundedInSize)
{
    FakeClock clock;
    // The valid time comes after 100'000 filler bytes, so it could be found only by reading far
    // past the limit of 1024 set below.
    StubHttpServer time([&](const StubRequest&) {
        return StubReply{200, {}, QByteArray(100'000, 'x') + "QZOutputJson={\"t\":1000000000000};",
            StubReply::Mode::respond};
    });
    TimeSyncSettings settings;
    settings.endpoint = time.origin();
    settings.maxBodyBytes = 1024;
    settings.attempts = 1;
    TimeSyncService service(clock, settings);
    EXPECT_FALSE(awaitTask(service.sync()).success);
}

TEST(RemoteConfig, DecodingRules)
{
    const Json plain = Json::parse(kConfig);
    const QByteArray text = QByteArray::fromStdString(plain.dump());
    // The same document is accepted as URL-safe base64, as standard base64 and as a JSON object
    // that needs no decoding. Blank text and JSON that is not an object give no value.
    EXPECT_EQ(RemoteConfigDecoder::decode(Json(gatewaycrypto::base64UrlEncode(text).toStdString())), plain);
    EXPECT_EQ(RemoteConfigDecoder::decode(Json(text.toBase64().toStdString())), plain);
    EXPECT_EQ(RemoteConfigDecoder::decode(plain), plain);
    EXPECT_FALSE(RemoteConfigDecoder::decode(Json("  ")));
    EXPECT_FALSE(RemoteConfigDecoder::decode(Json("[1]")));
    const RemoteConfig c = RemoteConfig::fromJson(plain);
    EXPECT_EQ(c.crisp, QStringLiteral("k"));
    EXPECT_TRUE(c.campusHosts.isEmpty());
    for (const char* key : {"Authentication", "hosts", "Carousel", "notice"}) {
        Json broken = plain;
        broken.erase(key);
        EXPECT_THROW(RemoteConfig::fromJson(broken), RecordError) << key;
    }
    Json textual = plain;
    // A number sent as text is refused, not converted, just like a missing key.
    textual["notice"] = "1";
    EXPECT_THROW(RemoteConfig::fromJson(textual), RecordError);

    // TXT pieces are joined; other record types are skipped.
    const std::string encoded = gatewaycrypto::base64UrlEncode(text).toStdString();
    // Type 5 is an alias record (CNAME), which resolvers may list ahead of the TXT record it leads
    // to. Type 16 is TXT.
    Json answer = Json::parse(R"({"Status":0,"Answer":[{"type":5,"data":"alias."}]})");
    // One string in a TXT record holds at most 255 bytes, so long values arrive as several quoted
    // pieces. The cut after ten characters checks that quotes and the space between pieces are
    // dropped when joining.
    answer["Answer"].push_back(
        Json{{"type", 16}, {"data", "\"" + encoded.substr(0, 10) + "\" \"" + encoded.substr(10) + "\""}});
    ASSERT_TRUE(RemoteConfigRepository::decodeAnswers(answer));
    EXPECT_EQ(RemoteConfigRepository::decodeAnswers(answer)->authentication, QStringLiteral("a"));
}

TEST(RemoteConfig, SourcesRaceAndDiagnostics)
{
    const std::string encoded =
        gatewaycrypto::base64UrlEncode(QByteArray::fromStdString(configWithHosts({QStringLiteral("h1")}).dump()))
            .toStdString();
    // Status 3 means that the name does not exist. This resolver answers but has nothing to offer,
    // so the configuration can come only from the other one.
    StubHttpServer ali([&](const StubRequest&) { return StubReply::json(200, Json::parse(R"({"Status":3})")); });
    StubHttpServer google([&](const StubRequest& r) {
        EXPECT_EQ(r.path, "/resolve?name=cfg.test&type=TXT");
        Json reply = Json::parse(R"({"Status":0,"Answer":[]})");
        reply["Answer"].push_back(Json{{"type", 16}, {"data", "\"" + encoded + "\""}});
        return StubReply::json(200, reply);
    });
    RemoteConfigSettings settings;
    // A source without a scheme is a domain name and is looked up through the resolvers. The
    // sources further down are URLs and are fetched directly.
    settings.sources = QStringList{QStringLiteral("cfg.test")};
    settings.resolvers = {ali.origin(), google.origin()};
    RemoteConfigRepository repo(settings);
    EXPECT_EQ(awaitTask(repo.fetch()).hosts, QStringList{QStringLiteral("h1")});

    StubHttpServer missing([](const StubRequest&) { return StubReply::json(404, Json::object()); });
    // Two sources that fail for different reasons, a 404 and a refused scheme. The diagnostics
    // must name both, not just the first or the last.
    settings.sources = QStringList{missing.origin() + QStringLiteral("/encrypt.json"),
        QStringLiteral("http://config.example.com/c.json")};
    RemoteConfigRepository failing(settings);
    try {
        awaitTask(failing.fetch());
        ADD_FAILURE();
    } catch (const RemoteConfigFetchError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Cannot get config, please try again later"));
        EXPECT_TRUE(e.diagnostics.startsWith(QStringLiteral("sources: "))) << e.diagnostics.toStdString();
        EXPECT_TRUE(e.diagnostics.contains(QStringLiteral("url_error: HTTP 404")));
        // Plain http to another machine is never fetched.
        EXPECT_TRUE(e.diagnostics.contains(QStringLiteral("url_error: plain http is allowed only on loopback")));
        EXPECT_TRUE(e.diagnostics.contains(QStringLiteral("\nstack:")));
    }
    settings.sources = QStringList{};
    RemoteConfigRepository empty(settings);
    // With no sources there is nothing to wait for, and fetch() must still end in the same error
    // type.
    EXPECT_THROW(awaitTask(empty.fetch()), RemoteConfigFetchError);
}

TEST(RemoteConfig, NetworkRetryResendsAtMostTwice)
{
    int calls = 0;
    StubHttpServer flaky([&](const StubRequest&) {
        ++calls;
        // Requests one and two get no reply and run into the time-out, the third is answered. That
        // is the first send plus two repeats.
        return calls < 3 ? StubReply{0, {}, {}, StubReply::Mode::hang} : StubReply::json(200, Json::parse(kConfig));
    });
    RemoteConfigSettings settings;
    // Each unanswered request costs a full time-out, so short limits keep the test quick.
    settings.connectTimeout = settings.receiveTimeout = std::chrono::milliseconds(100);
    settings.sources = QStringList{flaky.origin() + QStringLiteral("/c.json")};
    RemoteConfigRepository repo(settings);
    EXPECT_EQ(awaitTask(repo.fetch()).authentication, QStringLiteral("a"));
    EXPECT_EQ(calls, 3);
    // Starting at -10 keeps the counter below 3 for the whole fetch, so no request is answered.
    // Three sends take it to -7, and a fourth would show as -6.
    calls = -10;
    EXPECT_THROW(awaitTask(repo.fetch()), RemoteConfigFetchError);
    EXPECT_EQ(calls, -7);
}

TEST(RemoteConfig, LosersOfTheRaceAreCancelled)
{
    StubReply answer = StubReply::json(200, Json::parse(kConfig));
    // A held reply is kept back until releaseHeld(), which lets the test choose the moment the
    // race is won.
    answer.mode = StubReply::Mode::held;
    StubHttpServer quick([&](const StubRequest&) { return answer; });
    StubHttpServer slow([](const StubRequest&) { return StubReply{0, {}, {}, StubReply::Mode::hang}; });
    StubHttpServer resolver([](const StubRequest&) { return StubReply{0, {}, {}, StubReply::Mode::hang}; });
    RemoteConfigSettings settings;
    // Much longer than the test should take, so that connections closed soon after the win were
    // closed by cancelling and not by their time-out.
    settings.receiveTimeout = std::chrono::seconds(60);
    // The address that answers, a second one and a domain name whose resolvers never answer.
    settings.sources = QStringList{slow.origin() + QStringLiteral("/a.json"), QStringLiteral("cfg.test"),
        quick.origin() + QStringLiteral("/b.json")};
    // The same silent server is listed twice, so one domain name opens two connections to it. Both
    // are counted below.
    settings.resolvers = {resolver.origin(), resolver.origin()};
    RemoteConfigRepository repo(settings);
    // Not awaited yet: the test first has to see the losing requests arrive, or there would be
    // nothing open to cancel.
    auto fetched = repo.fetch();
    // The winner answers once every other request has arrived.
    ASSERT_TRUE(waitUntil(
        [&] { return !quick.requests.isEmpty() && !slow.requests.isEmpty() && resolver.requests.size() >= 2; }));
    quick.releaseHeld();
    EXPECT_EQ(awaitTask(std::move(fetched)).authentication, QStringLiteral("a"));
    // Every request still open when the winner came is closed at once, not left to its time-out.
    waitUntil([&] { return slow.closedConnections >= 1 && resolver.closedConnections >= 2; });
    // The wait above may run out without stopping the test. These exact counts are what decides.
    EXPECT_EQ(slow.closedConnections, 1);
    EXPECT_EQ(resolver.closedConnections, 2);
}

TEST(RemoteConfig, HostileDocumentsAndRedirects)
{
    StubHttpServer elsewhere([](const StubRequest&) { return StubReply::json(200, Json::parse(kConfig)); });
    // Balanced brackets 200'000 levels deep. Parsing them by plain recursion could use up the
    // stack, so the decoder has to refuse them by depth.
    const QByteArray deep = QByteArray(200'000, '[') + QByteArray(200'000, ']');
    StubHttpServer source([&](const StubRequest& r) {
        // The redirect leads to a server with a valid configuration. Following it would make the
        // fetch succeed, so the case fails unless the 302 itself is treated as an error.
        if (r.path == "/moved") {
            return StubReply{302, {{"Location", elsewhere.origin().toUtf8() + "/c.json"}}, {},
                StubReply::Mode::respond};
        }
        // The deep document is sent once as it is and once in base64, because the depth limit must
        // also hold for text that appears only after decoding.
        return StubReply{200, {{"Content-Type", "text/plain"}},
            r.path == "/deep" ? deep : gatewaycrypto::base64UrlEncode(deep), StubReply::Mode::respond};
    });
    struct Case {
        const char* path;
        const char* diagnostic;
    };
    const Case cases[] = {
        {"/moved", "url_error: HTTP 302"},
        {"/deep", "url_error: decode_failed"},
        {"/deep-base64", "url_error: decode_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RemoteConfigSettings settings;
        settings.sources = QStringList{source.origin() + QString::fromLatin1(c.path)};
        RemoteConfigRepository repo(settings);
        try {
            awaitTask(repo.fetch());
            ADD_FAILURE() << "fetched";
        } catch (const RemoteConfigFetchError& e) {
            EXPECT_TRUE(e.diagnostics.contains(QString::fromLatin1(c.diagnostic))) << e.diagnostics.toStdString();
        }
    }
    // The redirect target was never contacted, which rules out a fetch that followed it and then
    // dropped the result.
    EXPECT_TRUE(elsewhere.requests.isEmpty());
    // A resolver answer nested too deeply is no answer.
    Json answer = Json::parse(R"({"Status":0,"Answer":[]})");
    answer["Answer"].push_back(Json{{"type", 16}, {"data", deep.toStdString()}});
    EXPECT_FALSE(RemoteConfigRepository::decodeAnswers(answer));
}

TEST(FirstSuccess, RaceRules)
{
    auto value = [](int v) -> QCoro::Task<int> {
        co_return v;
    };
    // The co_return is never reached, but it makes the lambda a coroutine. Without it the
    // exception would leave the call itself instead of being kept in the task.
    auto failing = []() -> QCoro::Task<int> {
        throw std::runtime_error("first");
        co_return 0;
    };
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(failing());
    tasks.push_back(value(1));
    tasks.push_back(value(7));
    // A failed task and a value the test function turns down do not end the race: the error and
    // the 1 are passed over, and 7 is the first value above 5.
    EXPECT_EQ(awaitTask(firstSuccess<int>(
                  std::move(tasks), [](int v) { return v > 5; }, std::chrono::seconds(5))),
        7);
    // With no tasks there could never be a winner, so an empty list is reported as a wrong
    // argument instead of running to the time limit.
    std::vector<QCoro::Task<int>> none;
    EXPECT_THROW(awaitTask(firstSuccess<int>(
                     std::move(none), [](int) { return true; }, std::chrono::seconds(5))),
        std::invalid_argument);
    // No task is accepted here, one because it throws and one because 1 is not above 5. The race
    // then ends with the exception that was thrown.
    std::vector<QCoro::Task<int>> allFail;
    allFail.push_back(failing());
    allFail.push_back(value(1));
    try {
        awaitTask(firstSuccess<int>(
            std::move(allFail), [](int v) { return v > 5; }, std::chrono::seconds(5)));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}

// Entries are trimmed, lose their trailing slashes and get https when they name no scheme. Blank
// ones and repeats are dropped, and the rest keep their order. Plain http stays as it is for
// loopback, while the last entry, plain http to another host, adds nothing to the list.
TEST(GatewayEndpoints, Normalising)
{
    EXPECT_EQ(GatewayEndpointManager::normalizeHosts(
                  {QStringLiteral("  gw.example.com// "), QStringLiteral("https://gw.example.com"), QStringLiteral(" "),
                      QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("http://gw.example.com")}),
        (QStringList{QStringLiteral("https://gw.example.com"), QStringLiteral("http://127.0.0.1:9")}));
}

// Supplies the manager and the API service wired together over fakes. Both limits of three
// seconds, for probes and for requests, are upper bounds for a failing case, since the loopback
// servers normally answer at once.
class StartupRoadTest : public ::testing::Test {
protected:
    StartupRoadTest()
    {
        GatewayEndpointSettings endpointSettings;
        endpointSettings.probeTimeout = std::chrono::seconds(3);
        endpointSettings.lastGoodHostKey = QStringLiteral("last_good_host::test");
        manager = std::make_unique<GatewayEndpointManager>(preferences, clock, endpointSettings);
        ApiServiceSettings apiSettings;
        apiSettings.connectTimeout = apiSettings.sendTimeout = apiSettings.receiveTimeout = std::chrono::seconds(3);
        apiSettings.tokenKey = QStringLiteral("auth_token::test");
        // The service gets a bare pointer to the manager, so the manager has to be built first and
        // outlive it.
        api = std::make_unique<ApiService>(secrets, offset.provider(), manager.get(), clock, apiSettings);
    }

    FakeClock clock;
    FakePanelPreferences preferences;
    FakeSecretStore secrets;
    ClockOffset offset;
    std::unique_ptr<GatewayEndpointManager> manager;
    // Declared last and therefore destroyed first, before the manager it points to.
    std::unique_ptr<ApiService> api;
};

TEST_F(StartupRoadTest, AProbeStillWaitingIsFinishedWhenTheManagerGoes)
{
    StubHttpServer silent([](const StubRequest&) { return StubReply{0, {}, {}, StubReply::Mode::hang}; });
    auto probe = manager->probe(silent.origin());
    // The request must have reached the server, otherwise the manager would be destroyed with no
    // probe waiting for a reply.
    ASSERT_TRUE(waitUntil([&] { return !silent.requests.isEmpty(); }));
    std::optional<GatewayProbeResult> got;
    // The task and the result are passed as parameters, not captured. The lambda object is gone at
    // the end of this statement, while the coroutine goes on later and would then read captures
    // that no longer exist.
    auto caller = [](QCoro::Task<GatewayProbeResult>& request,
                      std::optional<GatewayProbeResult>& out) -> QCoro::Task<> {
        out = co_await request;
    }(probe, got);
    // The service goes first because it holds a pointer to the manager.
    api.reset();
    manager.reset();
    // Nothing runs the event loop between the reset and this check, so the waiting caller must
    // have been resumed with its result while the manager was being destroyed.
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->healthy);
    EXPECT_EQ(got->message, QStringLiteral("The request was cancelled."));
}

TEST_F(StartupRoadTest, BootstrapChoosesTheHealthyEndpoint)
{
    // Three hosts for three outcomes: one refuses the connection, one answers 200 with null data,
    // and one is healthy. Only the last may be chosen, although it stands last in the list.
    const QString dead = refusedOrigin();
    Gateway unhealthy(
        [](const Json&) { return StubReply::json(200, Json::parse(R"({"data":null,"message":"maintenance"})")); });
    Gateway good(healthy);
    // One minute ahead of the fake clock. That is well above the five seconds below which an
    // offset is published as 0, so it must come through unchanged.
    StubHttpServer time([&](const StubRequest&) {
        return StubReply{200, {}, "QZOutputJson={\"t\":" + QByteArray::number(clock.nowMs() + 60'000) + "};",
            StubReply::Mode::respond};
    });
    const QString encoded = QString::fromLatin1(gatewaycrypto::base64UrlEncode(
        QByteArray::fromStdString(configWithHosts({dead, unhealthy.server.origin(), good.server.origin()}).dump())));
    StubHttpServer config([&](const StubRequest&) {
        return StubReply{200, {{"Content-Type", "text/plain"}}, encoded.toLatin1(), StubReply::Mode::respond};
    });
    TimeSyncSettings timeSettings;
    timeSettings.endpoint = time.origin();
    TimeSyncService timeSync(clock, timeSettings);
    RemoteConfigSettings configSettings;
    configSettings.sources = QStringList{config.origin() + QStringLiteral("/encrypt.json")};
    RemoteConfigRepository configs(configSettings);
    std::optional<RemoteConfig> held;
    BootstrapPipeline pipeline(timeSync, offset, configs, held, *manager, *api);
    QStringList lines;
    const BootstrapResult result = awaitTask(pipeline.run([&](const QString& l) { lines.append(l); }));
    ASSERT_TRUE(result.ok) << result.errorDetails.value_or(QString()).toStdString();
    EXPECT_EQ(manager->mainEndpoint(), good.server.origin());
    EXPECT_EQ(preferences.values.value(QStringLiteral("last_good_host::test")), good.server.origin());
    EXPECT_EQ(offset.value(), 60'000);
    // Only the start and the end of the progress lines have a fixed order. The probe results
    // between them arrive as the hosts answer, so the full count is merely looked for.
    EXPECT_EQ(lines.mid(0, 4),
        (QStringList{QStringLiteral("Syncing time..."), QStringLiteral("Fetching config..."),
            QStringLiteral("Config fetched"), QStringLiteral("Checking availability...")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Checking availability... (3/3)")));
    EXPECT_EQ(lines.mid(lines.size() - 2),
        (QStringList{QStringLiteral("Available endpoint confirmed"), QStringLiteral("Initialization complete")}));
    // The probe is itself a sealed request for the guest configuration, so a healthy answer also
    // proves that the endpoint can open what the service sends.
    EXPECT_EQ(good.inners.value(0)["path"], "/api/v1/guest/comm/config");

    // Panel requests now go sealed to the chosen endpoint.
    api->setAuthToken(QStringLiteral("tok"));
    awaitTask(api->fetchCommConfig());
    // One probe during start-up and one fetch just now. More would mean that the endpoint was
    // probed or asked again without need.
    EXPECT_EQ(good.inners.size(), 2);

    // The last good endpoint is probed first next time.
    const QString stored = preferences.values.value(QStringLiteral("last_good_host::test"));
    // The list is given in its old order with the stored host last, so finding it at the front
    // afterwards can only come from the remembered value.
    EXPECT_EQ(
        awaitTask(manager->bootstrap({dead, unhealthy.server.origin(), good.server.origin()}, {}, offset.provider())),
        stored);
    EXPECT_EQ(manager->hosts().first(), stored);
}

TEST_F(StartupRoadTest, BootstrapFailuresByStage)
{
    // The time service fails throughout this test. Start-up has to go on without an offset, so the
    // failures reported below belong to later stages.
    StubHttpServer time([](const StubRequest&) { return StubReply::json(500, Json::object()); });
    TimeSyncSettings timeSettings;
    timeSettings.endpoint = time.origin();
    TimeSyncService timeSync(clock, timeSettings);
    Json document = configWithHosts({});
    // Reads document by reference. Assigning a new one before each run() is enough to change what
    // the same pipeline fetches.
    StubHttpServer config([&](const StubRequest&) { return StubReply::json(200, document); });
    RemoteConfigSettings configSettings;
    configSettings.sources = QStringList{config.origin() + QStringLiteral("/c.json")};
    RemoteConfigRepository configs(configSettings);
    std::optional<RemoteConfig> held;
    BootstrapPipeline pipeline(timeSync, offset, configs, held, *manager, *api);
    // An offset left over from before. A failed measurement must set it back to 0 instead of
    // leaving 99 in use.
    offset.set(99);
    BootstrapResult r = awaitTask(pipeline.run({}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(offset.value(), 0);
    EXPECT_EQ(r.errorDetails,
        QStringLiteral("stage: remote_config_hosts\nerror: hosts is empty\ndetails:\nhosts_count: 0"));

    document = configWithHosts({QStringLiteral("  ")});
    // A blank host gets past the check for an empty list, since there is one entry. It disappears
    // when the hosts are tidied, so the failure is reported one stage later, by the probe.
    r = awaitTask(pipeline.run({}));
    EXPECT_EQ(r.errorMessage, QStringLiteral("Unable to connect to the API: Invalid config: hosts is empty"));
    EXPECT_TRUE(r.errorDetails->startsWith(QStringLiteral("stage: gateway_probe")));

    Gateway sick([](const Json&) { return StubReply::json(500, Json::object()); });
    const QString dead = refusedOrigin();
    // One host answers with an error and one does not answer at all. The details must list both,
    // in the order of the configuration.
    document = configWithHosts({sick.server.origin(), dead});
    r = awaitTask(pipeline.run({}));
    EXPECT_EQ(r.errorMessage,
        QStringLiteral(
            "Unable to connect to the API: No available endpoints, please check your network and try again"));
    EXPECT_TRUE(r.errorDetails->contains(sick.server.origin() + QStringLiteral(" latency=")));
    EXPECT_TRUE(r.errorDetails->contains(QStringLiteral("error=HTTP 500")));
    EXPECT_TRUE(
        r.errorDetails->contains(QStringLiteral("endpoints: ") + sick.server.origin() + QStringLiteral(", ") + dead));
}

TEST_F(StartupRoadTest, FailOverAndNoSecondSendOfAPost)
{
    Gateway main(healthy);
    // Both endpoints are probed at once and the first healthy answer wins, so the spare fails
    // its start-up probe to leave the main endpoint certain.
    bool spareProbed = false;
    Gateway spare([&](const Json& inner) {
        // std::exchange returns the old flag and sets it. The first request sees false and gets a
        // 500, later ones see true and get the healthy answer.
        return std::exchange(spareProbed, true) ? healthy(inner) : StubReply::json(500, Json::object());
    });
    awaitTask(manager->bootstrap({main.server.origin(), spare.server.origin()}, {}, offset.provider()));
    api->updateBaseUrl(main.server.origin());
    api->setAuthToken(QStringLiteral("tok"));
    // The rest of the test takes the main endpoint for granted, so a wrong start has to stop it
    // here.
    ASSERT_EQ(manager->mainEndpoint(), main.server.origin());

    // A GET is repeated once on the main endpoint, then moved to a newly probed endpoint.
    main.server.close();
    main.inners.clear();
    try {
        awaitTask(api->fetchCommConfig());
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    // The fetch succeeded although its endpoint was closed, and the endpoint that rescued it stays
    // the main one for later requests.
    EXPECT_EQ(manager->mainEndpoint(), spare.server.origin());
    EXPECT_EQ(spare.inners.last()["path"], "/api/v1/guest/comm/config");

    // An order that timed out waiting for its reply may have been made: never sent again.
    Gateway slow([](const Json& inner) {
        // Only a POST is left without a reply. Other requests are answered with data that is not
        // null, so the endpoint is not unhealthy as a whole.
        return inner["method"] == "POST" ? StubReply{0, {}, {}, StubReply::Mode::hang}
                                         : StubReply::json(200, Json::parse(R"({"data":{}})"));
    });
    // promote() makes this the main endpoint directly, which spares the test another round of
    // probing.
    manager->promote(slow.server.origin());
    ApiServiceSettings quick;
    // Only the wait for the reply is shortened. The order then fails while receiving, after it was
    // sent, which is the case where a repeat could place it twice.
    quick.receiveTimeout = std::chrono::milliseconds(300);
    quick.tokenKey = QStringLiteral("auth_token::test");
    ApiService impatient(secrets, offset.provider(), manager.get(), clock, quick);
    impatient.setAuthToken(QStringLiteral("tok"));
    const int before = int(slow.server.requests.size());
    try {
        awaitTask(impatient.createOrder(1, QStringLiteral("month_price"), std::nullopt));
        ADD_FAILURE();
    } catch (const PanelError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to create order: Network error, please check your connection"));
    }
    // Exactly one request arrived: the order itself, with no repeat and no probe after it.
    EXPECT_EQ(slow.server.requests.size(), before + 1);
    // The start-up probe, the new-main probe and the repeated request.
    EXPECT_EQ(spare.server.requests.size(), 3);
}

TEST_F(StartupRoadTest, InteractiveProbeReportsItsProgressAndFailure)
{
    // The user's part in the dialog, here a fixed yes, so both calls below go on to probe.
    manager->uiHooks = GatewayEndpointUiHooks{[](GatewayProbePrompt) -> QCoro::Task<bool> {
        co_return true;
    }};
    QStringList notices;
    QStringList failures;
    QObject::connect(manager.get(), &GatewayEndpointManager::probeNotice, [&](const QString& t) { notices.append(t); });
    QObject::connect(manager.get(), &GatewayEndpointManager::probeFailure,
        [&](const QString& t) { failures.append(t); });
    const QString probing = QStringLiteral("Probing available endpoints...");
    const QString dead = refusedOrigin();
    Gateway unhealthy(
        [](const Json&) { return StubReply::json(200, Json::parse(R"({"data":null,"message":"maintenance"})")); });
    // The last promoted address is the main one. The unhealthy gateway thus remains as the only
    // candidate when a replacement for the dead address is sought.
    manager->promote(unhealthy.server.origin());
    manager->promote(dead);
    // The only other endpoint is not healthy: there is none to switch to.
    EXPECT_FALSE(awaitTask(manager->probeForNewMain(true, QStringLiteral("r"))));
    // The start of the probe is a notice and its bad end a failure. The two signals must not
    // repeat each other's text.
    EXPECT_EQ(notices, QStringList{probing});
    EXPECT_EQ(failures, QStringList{QStringLiteral("No available endpoints, please check your network and try again")});
    Gateway spare(healthy);
    manager->promote(spare.server.origin());
    // Promoted again after the spare, because promoting the spare had made it the main endpoint
    // and there would be nothing to replace.
    manager->promote(dead);
    notices.clear();
    failures.clear();
    EXPECT_EQ(awaitTask(manager->probeForNewMain(true, QStringLiteral("r"))), spare.server.origin());
    EXPECT_EQ(notices, (QStringList{probing, QStringLiteral("Switched to an available endpoint")}));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(StartupRoadTest, TheProbeQuestionCarriesTheReasonAndTheNetwork)
{
    Gateway spare(healthy);
    manager->promote(spare.server.origin());
    manager->promote(refusedOrigin());
    manager->setNetworkContext(GatewayNetworkContext::tunnel);
    std::optional<GatewayProbePrompt> asked;
    // The captures live in the lambda object and not in the coroutine, so the hook stored in the
    // manager must stay there until the question has been answered.
    manager->uiHooks = GatewayEndpointUiHooks{[&](GatewayProbePrompt prompt) -> QCoro::Task<bool> {
        // The question stays open over a turn of the event loop, as a dialog's does.
        QTimer answer;
        answer.setSingleShot(true);
        answer.start(0);
        co_await qCoro(&answer, &QTimer::timeout);
        // Read only after the pause, so the prompt has to survive in the coroutine while the
        // caller is suspended.
        asked = prompt;
        co_return true;
    }};
    // A reason whose text lives on the heap, shared by the prompt and the caller.
    const QString reason = QStringLiteral("The gateway did not answer: ").repeated(3);
    EXPECT_EQ(awaitTask(manager->probeForNewMain(true, reason)), spare.server.origin());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->reason, reason);
    EXPECT_EQ(asked->networkContext, GatewayNetworkContext::tunnel);
    // The caller's own string must be unharmed once all copies have been handed around. Releasing
    // the shared text once too often would show here.
    EXPECT_EQ(reason, QStringLiteral("The gateway did not answer: ").repeated(3));
}

TEST_F(StartupRoadTest, ProbeQuestionIsRememberedForAMinute)
{
    Gateway spare(healthy);
    const QString dead = refusedOrigin();
    manager->promote(spare.server.origin());
    manager->promote(dead);
    int asked = 0;
    QStringList notices;
    // Always answers no and counts how often it was asked, so a remembered answer can be told from
    // a new question.
    manager->uiHooks = GatewayEndpointUiHooks{[&](GatewayProbePrompt) -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    }};
    // Notices and failures go into one list, so the check below also proves that the refused probe
    // raised no failure message.
    QObject::connect(manager.get(), &GatewayEndpointManager::probeNotice, [&](const QString& t) { notices.append(t); });
    QObject::connect(manager.get(), &GatewayEndpointManager::probeFailure,
        [&](const QString& t) { notices.append(t); });
    EXPECT_FALSE(awaitTask(manager->probeForNewMain(true, QStringLiteral("r"))));
    // The remembered no is applied in silence: no second question and no second notice.
    EXPECT_FALSE(awaitTask(manager->probeForNewMain(true, QStringLiteral("r"))));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(notices, QStringList{QStringLiteral("Endpoint probing canceled")});
    // After exactly 60'000 ms the answer has lapsed and the question is put again.
    clock.advanceMs(60'000);
    awaitTask(manager->probeForNewMain(true, QStringLiteral("r")));
    EXPECT_EQ(asked, 2);
    // The clock has not moved since the last answer, so the third question comes from the change
    // of network alone.
    manager->setNetworkContext(GatewayNetworkContext::tunnel);
    awaitTask(manager->probeForNewMain(true, QStringLiteral("r")));
    EXPECT_EQ(asked, 3);
    // Without questions allowed it just probes.
    EXPECT_EQ(awaitTask(manager->probeForNewMain(false, QStringLiteral("r"))), spare.server.origin());
    EXPECT_EQ(asked, 3);
}
