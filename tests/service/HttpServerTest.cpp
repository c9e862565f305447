#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <mutex>

#ifndef _WIN32
#include "service/linux/ProcNetTcp.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace veskar::service {
namespace {

using namespace veskar::service::test;

HelperSettings testSettings(std::string clientName)
{
    return HelperSettings{VESKAR_TEST_CORE_SHA256, true, std::move(clientName), true};
}

// The settings of the live service below. Under Wine a socket is known to its process only
// once the process has used it, so the owner of a connection just accepted is at times not
// found and the caller refused: there the routes are served without the caller check, which
// HelperServiceCaller and the Win32 process tests cover.
HelperSettings liveSettings()
{
#ifdef _WIN32
    HelperSettings settings = testSettings("service_tests");
    settings.callerCheck = false;
    return settings;
#else
    return testSettings("service_tests");
#endif
}

// A live service in this process; this test program is the client it accepts.
class LiveService : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        ASSERT_TRUE(m_service.listen(failure)) << failure;
        m_service.serve(2);
    }

    std::uint16_t port() const { return m_service.port(); }
    Reply call(const std::string& method, const std::string& target, const std::string& headers = {},
        const std::string& body = {})
    {
        return RawHttpClient(port()).send(requestText(method, target, port(), headers, body), method == "HEAD");
    }
    Reply start(const std::string& path, const std::string& arg)
    {
        return call("POST", "/start", "Content-Type: application/json\r\n", startBody(path, arg));
    }

    HelperConfig m_config = HelperConfig::fromTexts("VeskarHelperService", "", "tag-1");
    std::unique_ptr<CoreLauncher> m_launcher = makeCoreLauncher();
    HelperService m_service{m_config, liveSettings(), *m_launcher, ownFolder()};
};

TEST_F(LiveService, PingAnswersTheCoreDigestAndHeadIsNotGet)
{
    const Reply ping = call("GET", "/ping");
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body, VESKAR_TEST_CORE_SHA256);
    EXPECT_EQ(ping.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(call("GET", "/ping/deeper?q=1").body, VESKAR_TEST_CORE_SHA256);
    const Reply head = call("HEAD", "/ping");
    EXPECT_EQ(head.status, 405);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(call("PUT", "/ping").status, 405);
    const Reply unknown = call("GET", "/unknown");
    EXPECT_EQ(unknown.status, 405);
    EXPECT_EQ(unknown.body, "HTTP method not allowed");
}

TEST_F(LiveService, StartsLogsAndStopsTheTestCore)
{
    const Reply emptyLogs = call("GET", "/logs");
    EXPECT_EQ(emptyLogs.status, 200);
    EXPECT_EQ(emptyLogs.contentType, "text/plain");
    EXPECT_EQ(emptyLogs.body, "");

    const Reply started = start(testCorePath(), "4242");
    EXPECT_EQ(started.status, 200);
    EXPECT_EQ(started.body, "");
    ASSERT_TRUE(waitUntil([&] { return call("GET", "/logs").body.find("waiting\n") != std::string::npos; }));
    const std::string logs = call("GET", "/logs").body;
    EXPECT_NE(logs.find("arg1=[4242]\n"), std::string::npos) << logs;
    const long pid = reportedPids(logs).at(0);

    // A file with another digest is refused and the running core stays.
    const std::string self = ownExecutablePath();
    const Reply mismatch = start(self, "4242");
    EXPECT_EQ(mismatch.status, 200);
    EXPECT_EQ(mismatch.body, "Unauthorized: core sha256 mismatch (" + self + ")");
    EXPECT_TRUE(processRuns(pid));
    EXPECT_NE(call("GET", "/logs").body.find(mismatch.body + "\n"), std::string::npos);

    const Reply stop = call("POST", "/stop");
    EXPECT_EQ(stop.status, 200);
    EXPECT_EQ(stop.body, "");
    EXPECT_FALSE(processRuns(pid));
    EXPECT_EQ(call("POST", "/stop").body, "");
}

TEST_F(LiveService, LogsHoldTheLastHundredEntries)
{
    RawHttpClient client(port());
    for (int i = 1; i <= 120; ++i) {
        std::string arg = std::to_string(i);
        arg.insert(arg.begin(), 'x');
        const Reply reply = client.send(requestText("POST", "/start", port(), "Content-Type: application/json\r\n",
            startBody(testCorePath(), arg)));
        ASSERT_EQ(reply.status, 200);
    }
    const std::string logs = call("GET", "/logs").body;
    EXPECT_EQ(countOf(logs, "Unauthorized: "), 100u);
    EXPECT_EQ(logs.find("(x20)"), std::string::npos);
    EXPECT_EQ(logs.rfind("Unauthorized: core argument is not a port (x21)\n", 0), 0u);
    EXPECT_NE(logs.find("(x120)\n"), std::string::npos);
}

TEST_F(LiveService, RefusesMalformedAndBrowserRequests)
{
    const std::string json = "Content-Type: application/json\r\n";
    struct Case {
        const char* name;
        std::string method;
        std::string headers;
        std::string body;
        int status;
        std::string bodyPrefix;
    };
    const Case cases[] = {
        {"missing arg", "POST", json, R"({"path":"x"})", 400, "Request body deserialize error: missing field `arg`"},
        {"empty body", "POST", json, "", 400, "Request body deserialize error: "},
        {"oversized body", "POST", json, std::string(HttpServer::kBodyLimit + 1, ' '), 400,
            "Request body read error: "},
        {"text body", "POST", "Content-Type: text/plain\r\n", startBody(testCorePath(), "1"), 403, "Forbidden: "},
        {"no content type", "POST", "", startBody(testCorePath(), "1"), 403, "Forbidden: "},
        {"origin", "POST", json + "Origin: http://localhost\r\n", startBody(testCorePath(), "1"), 403, "Forbidden: "},
    };
    for (const auto& c : cases) {
        const Reply reply = call(c.method, "/start", c.headers, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.body.rfind(c.bodyPrefix, 0), 0u) << c.name << ": " << reply.body;
    }
    // A page on another name that resolves to 127.0.0.1 sends its own Host.
    RawHttpClient client(port());
    const Reply rebound =
        client.send("GET /ping HTTP/1.1\r\nHost: attacker.example:" + std::to_string(port()) + "\r\n\r\n");
    EXPECT_EQ(rebound.status, 403);
    EXPECT_EQ(call("GET", "/logs").body.find("Unauthorized"), std::string::npos);
}

TEST_F(LiveService, KeepAliveServesSeveralRequestsOnOneConnection)
{
    RawHttpClient client(port());
    EXPECT_EQ(client.send(requestText("GET", "/ping", port())).status, 200);
    EXPECT_EQ(client.send(requestText("POST", "/stop", port())).status, 200);
    EXPECT_EQ(client.send(requestText("GET", "/logs", port())).status, 200);
}

TEST(HelperServiceCaller, AnyOtherProgramIsClosedAtOnce)
{
    // The same service accepting only "Veskar" beside it closes this test program's
    // connection without an answer, and keeps no session for it.
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    HelperService service(HelperConfig::fromTexts("", "", ""), testSettings("Veskar"), *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(service.listen(failure)) << failure;
    service.serve(1);
    RawHttpClient client(service.port());
    EXPECT_THROW(client.send(requestText("GET", "/ping", service.port())), boost::system::system_error);
}

TEST(HelperServiceListen, ATakenPortEndsWithTheBindMessage)
{
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    HelperService first(HelperConfig::fromTexts("", "", ""), testSettings("service_tests"), *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(first.listen(failure)) << failure;
    const std::uint16_t taken = first.port();

    HelperSettings fixedPort = testSettings("service_tests");
    fixedPort.systemChosenPort = false;
    HelperService second(HelperConfig::fromTexts("", std::to_string(taken), ""), fixedPort, *launcher, ownFolder());
    EXPECT_FALSE(second.listen(failure));
    EXPECT_EQ(failure.rfind("error binding to 127.0.0.1:" + std::to_string(taken) + ": ", 0), 0u) << failure;
}

// A core control whose every call fails from inside, as an unforeseen fault would.
class FailingCore : public CoreControl {
public:
    std::string startCore(const StartParams&) override { throw std::runtime_error("core control failed"); }
    void stopCore() override { throw 42; }
    std::string readLogs() override { return {}; }
};

// The listener alone over the routes, with limits of the test's choosing and its own failure
// texts collected.
class Listener {
public:
    Listener(CoreControl& core, const HttpServer::Limits& limits)
        : m_routes("token-1", 0, core), m_server(m_io, m_routes, {}, limits, log())
    {
        std::string error;
        if (!m_server.listen(0, error)) {
            throw std::runtime_error(error);
        }
        m_routes.setPort(m_server.port());
        m_server.start();
        m_workers = startWorkers(m_io, 2, log());
    }

    ~Listener()
    {
        m_server.close();
        m_io.stop();
        for (auto& worker : m_workers) {
            worker.join();
        }
    }

    std::uint16_t port() const { return m_server.port(); }

    std::vector<std::string> faults() const
    {
        const std::lock_guard lock(m_faults->mutex);
        return m_faults->texts;
    }

private:
    struct Faults {
        std::mutex mutex;
        std::vector<std::string> texts;
    };

    HttpServer::FaultLog log() const
    {
        return [faults = m_faults](const std::string& text) {
            const std::lock_guard lock(faults->mutex);
            faults->texts.push_back(text);
        };
    }

    std::shared_ptr<Faults> m_faults = std::make_shared<Faults>();
    boost::asio::io_context m_io;
    RouteDispatcher m_routes;
    HttpServer m_server;
    std::vector<std::thread> m_workers;
};

HttpServer::Limits shortDeadlines()
{
    HttpServer::Limits limits;
    limits.headerTimeout = std::chrono::milliseconds(100);
    limits.bodyTimeout = std::chrono::milliseconds(100);
    return limits;
}

TEST(HttpServerFaults, ARequestThatFailsInsideIsAnswered500AndServingGoesOn)
{
    FailingCore core;
    Listener listener(core, {});
    const std::uint16_t port = listener.port();
    struct Case {
        std::string request;
        std::string logged;
    };
    const Case cases[] = {
        {requestText("POST", "/start", port, "Content-Type: application/json\r\n", startBody("/x", "1")),
            "Internal error answering a POST request: core control failed"},
        {requestText("POST", "/stop", port), "Internal error answering a POST request: unknown exception"},
    };
    for (const auto& c : cases) {
        const Reply reply = RawHttpClient(port).send(c.request);
        EXPECT_EQ(reply.status, 500) << c.logged;
        EXPECT_EQ(reply.body, "Internal Server Error");
        EXPECT_EQ(listener.faults().back(), c.logged);
        EXPECT_EQ(RawHttpClient(port).send(requestText("GET", "/ping", port)).body, "token-1");
    }
}

TEST(HttpServerLimits, ASessionThatDoesNotSendItsRequestInTimeIsClosed)
{
    FailingCore core;
    Listener listener(core, shortDeadlines());
    const std::uint16_t port = listener.port();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    struct Case {
        const char* name;
        std::string sent;
        bool answeredFirst;
    };
    const Case cases[] = {
        {"nothing sent", "", false},
        {"half a header", "GET /ping HTTP/1.1\r\n" + host + "Acc", false},
        {"half a body",
            "POST /start HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"pa",
            false},
        {"idle after an answered request", requestText("GET", "/ping", port), true},
    };
    for (const auto& c : cases) {
        RawHttpClient client(port);
        client.write(c.sent);
        if (c.answeredFirst) {
            EXPECT_EQ(client.receive().status, 200) << c.name;
        }
        EXPECT_TRUE(client.endsWithoutAnswer()) << c.name;
    }
}

#ifndef _WIN32

// Connections to the port waiting in the listen backlog, not yet accepted.
std::size_t acceptQueueLength(std::uint16_t port)
{
    const std::string local = loopbackTableAddress(port);
    for (const ProcNetTcpRow& row : readProcNetTcp()) {
        if (row.local == local && row.state == "0A") {
            return std::stoul(row.queues.substr(row.queues.find(':') + 1), nullptr, 16);
        }
    }
    return 0;
}

TEST(HttpServerLimits, CallersBeyondTheCapWaitUntilASessionEnds)
{
    FailingCore core;
    HttpServer::Limits limits;
    limits.maxSessions = 3;
    // Idle sessions are not made to end here: the waiting itself is under test.
    limits.idleWhenFull = std::chrono::minutes(10);
    Listener listener(core, limits);
    const std::uint16_t port = listener.port();
    std::vector<std::unique_ptr<RawHttpClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<RawHttpClient>(port));
    }
    EXPECT_TRUE(waitUntil([&] { return acceptQueueLength(port) == 5; })) << acceptQueueLength(port);
    clients.front().reset();
    EXPECT_TRUE(waitUntil([&] { return acceptQueueLength(port) == 4; })) << acceptQueueLength(port);
    // The caller that waited longest gets its answers once the others have gone.
    for (std::size_t i = 1; i + 1 < clients.size(); ++i) {
        clients[i].reset();
    }
    EXPECT_EQ(clients.back()->send(requestText("GET", "/ping", port)).status, 200);
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        closedir(dir);
    }
    return count;
}

TEST(HttpServerLimits, RunningOutOfDescriptorsPausesAcceptingUntilSessionsEnd)
{
    FailingCore core;
    HttpServer::Limits limits;
    limits.headerTimeout = std::chrono::seconds(2);
    limits.maxSessions = 100000;
    limits.acceptBackoff = std::chrono::milliseconds(20);
    Listener listener(core, limits);
    const std::uint16_t port = listener.port();
    // The application's call, its socket made before the descriptors run out.
    RawHttpClient application(port, false);

    struct RestoreLimit {
        rlimit saved{};
        ~RestoreLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
    } restore;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &restore.saved), 0);
    rlimit low = restore.saved;
    low.rlim_cur = openDescriptors() + 60;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // Callers that were answered and then stay idle hold some of the server's descriptors;
    // the others are gone too.
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawHttpClient>(port));
        ASSERT_EQ(idle.back()->send(requestText("GET", "/ping", port)).status, 200);
    }
    std::vector<int> taken;
    for (int fd = 0; (fd = dup(STDERR_FILENO)) >= 0;) {
        taken.push_back(fd);
    }

    application.connect();
    EXPECT_EQ(application.send(requestText("GET", "/ping", port)).status, 200);
    for (const int fd : taken) {
        close(fd);
    }
    const std::vector<std::string> faults = listener.faults();
    EXPECT_NE(std::find(faults.begin(), faults.end(), "Accepting connections paused: Too many open files"),
        faults.end());
}

#endif

}  // namespace
}  // namespace veskar::service
