#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace veskar::test;

HelperSettings testSettings(std::string clientName)
{
    return HelperSettings {VESKAR_TEST_CORE_SHA256, true, std::move(clientName), true};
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
    Reply call(const std::string& method, const std::string& target,
        const std::string& headers = {}, const std::string& body = {})
    {
        return RawHttpClient(port()).send(
            requestText(method, target, port(), headers, body), method == "HEAD");
    }
    Reply start(const std::string& path, const std::string& arg)
    {
        return call("POST", "/start", "Content-Type: application/json\r\n", startBody(path, arg));
    }

    HelperConfig m_config = HelperConfig::fromTexts("VeskarHelperService", "", "tag-1");
    std::unique_ptr<CoreLauncher> m_launcher = makeCoreLauncher();
    HelperService m_service {m_config, testSettings("service_tests"), *m_launcher, ownFolder()};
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
    ASSERT_TRUE(waitUntil(
        [&] { return call("GET", "/logs").body.find("waiting\n") != std::string::npos; }));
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
        const Reply reply = client.send(requestText("POST", "/start", port(),
            "Content-Type: application/json\r\n", startBody(testCorePath(), arg)));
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
        {"missing arg", "POST", json, R"({"path":"x"})", 400,
            "Request body deserialize error: missing field `arg`"},
        {"empty body", "POST", json, "", 400, "Request body deserialize error: "},
        {"oversized body", "POST", json, std::string(HttpServer::kBodyLimit + 1, ' '), 400,
            "Request body read error: "},
        {"text body", "POST", "Content-Type: text/plain\r\n", startBody(testCorePath(), "1"), 403,
            "Forbidden: "},
        {"no content type", "POST", "", startBody(testCorePath(), "1"), 403, "Forbidden: "},
        {"origin", "POST", json + "Origin: http://localhost\r\n", startBody(testCorePath(), "1"),
            403, "Forbidden: "},
    };
    for (const auto& c : cases) {
        const Reply reply = call(c.method, "/start", c.headers, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.body.rfind(c.bodyPrefix, 0), 0u) << c.name << ": " << reply.body;
    }
    // A page on another name that resolves to 127.0.0.1 sends its own Host.
    RawHttpClient client(port());
    const Reply rebound = client.send(
        "GET /ping HTTP/1.1\r\nHost: attacker.example:" + std::to_string(port()) + "\r\n\r\n");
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

TEST(HelperServiceCaller, AnyOtherProgramIsRefused)
{
    // The same service accepting only "Veskar" beside it refuses this test program.
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    HelperService service(
        HelperConfig::fromTexts("", "", ""), testSettings("Veskar"), *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(service.listen(failure)) << failure;
    service.serve(1);
    const Reply reply
        = RawHttpClient(service.port()).send(requestText("GET", "/ping", service.port()));
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.body, "Forbidden: the caller is not the application");
}

TEST(HelperServiceListen, ATakenPortEndsWithTheBindMessage)
{
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    HelperService first(
        HelperConfig::fromTexts("", "", ""), testSettings("service_tests"), *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(first.listen(failure)) << failure;
    const std::uint16_t taken = first.port();

    HelperSettings fixedPort = testSettings("service_tests");
    fixedPort.systemChosenPort = false;
    HelperService second(
        HelperConfig::fromTexts("", std::to_string(taken), ""), fixedPort, *launcher, ownFolder());
    EXPECT_FALSE(second.listen(failure));
    EXPECT_EQ(failure.rfind("error binding to 127.0.0.1:" + std::to_string(taken) + ": ", 0), 0u)
        << failure;
}

}  // namespace
}  // namespace veskar
