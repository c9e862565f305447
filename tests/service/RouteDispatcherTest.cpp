/*
 * Feeds hand-built HttpRequest values straight to a RouteDispatcher and checks the status, content
 * type and body of the replies, with no socket and no core process involved. A fake core control
 * sits behind the dispatcher and records what reaches it, so a test can tell a refused request
 * from one that was carried out. The fixture shares one fake between test and dispatcher, so a
 * reply text set on the fake takes effect at the next request. The last suite puts in a core
 * control that claims the core is another user's, to check how ownership refusals are worded.
 */
#include "service/hub/RouteDispatcher.h"

#include "service/hub/CoreControl.h"
#include "service/hub/StartParams.h"

#include <gtest/gtest.h>

namespace veskar::service {
namespace {

// Records starts and counts stops, and answers with the text a test has set beforehand. The
// default empty startReply counts as a started core, so a test that sets nothing sees a successful
// start.
class FakeCoreControl : public CoreControl {
public:
    std::string startCore(const StartParams& params) override
    {
        // Both fields go into one string, so a single comparison such as "/opt/v/core|4242" checks
        // the path, the argument and that they were not swapped.
        started.push_back(params.path + "|" + params.arg);
        return startReply;
    }
    void stopCore() override { ++stops; }
    std::string readLogs() override { return logs; }

    std::string startReply;
    std::string logs;
    std::vector<std::string> started;
    int stops = 0;
};

// The port the dispatcher expects in a Host header; nothing listens on it here. The "absolute
// form" row below spells the number out in its target, so the two must change together.
constexpr std::uint16_t kPort = 16783;
constexpr const char* kJson = "application/json";
constexpr const char* kBody = R"({"path":"/opt/v/core","arg":"4242"})";

// One request and the reply expected for it. The name goes into failure messages, since all rows
// run inside one test.
struct Case {
    const char* name;
    const char* method;
    const char* target;
    const char* contentType;  // null: no Content-Type header
    const char* body;
    int status;
    const char* replyType;
    const char* replyBody;  // a prefix when it ends with "*"
};

class RouteDispatcherTest : public ::testing::Test {
protected:
    // Builds a request whose Host header is acceptable for kPort, so a refusal comes from what the
    // test changed and not from the Host check. A null contentType leaves the header out
    // altogether, which is a case of its own in the table.
    HttpRequest request(const char* method, const char* target, const char* contentType = nullptr,
        std::string body = {})
    {
        HttpRequest r;
        r.method = method;
        r.target = target;
        r.headers.emplace_back("Host", "127.0.0.1:" + std::to_string(kPort));
        if (contentType) {
            r.headers.emplace_back("Content-Type", contentType);
        }
        r.body = std::move(body);
        return r;
    }

    // Must be declared before routes: members are initialised in this order, and the dispatcher is
    // handed core in its constructor and uses it until it is destroyed.
    FakeCoreControl core;
    RouteDispatcher routes{"token-1", kPort, core};
};

// An empty expected body demands an empty reply; it does not mean "not checked". The EXPECT checks
// do not stop the test, so one bad row shows all its differences and the later rows still run.
void expectReply(const HttpResponse& reply, int status, const std::string& type, const std::string& body,
    const std::string& name)
{
    EXPECT_EQ(reply.status, status) << name;
    EXPECT_EQ(reply.contentType, type) << name;
    // The empty check has to come first, because back() on an empty string is undefined.
    if (!body.empty() && body.back() == '*') {
        // Searching backwards from position 0 can match only at the very start. For "Forbidden: *"
        // the star is cut off and the reply must begin with the 11 characters "Forbidden: ".
        EXPECT_EQ(reply.body.rfind(body.substr(0, body.size() - 1), 0), 0u) << name << ": " << reply.body;
    } else {
        EXPECT_EQ(reply.body, body) << name;
    }
}

TEST_F(RouteDispatcherTest, RoutesAndRejectionsFollowTheTable)
{
    const char* text = RouteDispatcher::kTextPlain;
    // A path matches by its first whole segment, exactly as written: "/ping/a/b" is answered,
    // while "/pingx" and "/p%69ng" are not. An unknown path gets 405 just like a wrong method. For
    // a start, an unsuitable content type gives 403 even with a good body, and a body that cannot
    // be read as parameters gives 400.
    const Case cases[] = {
        {"ping", "GET", "/ping", nullptr, "", 200, text, "token-1"},
        {"ping with slash and query", "GET", "/ping/?x=1", nullptr, "", 200, text, "token-1"},
        {"ping deeper path", "GET", "/ping/a/b", nullptr, "", 200, text, "token-1"},
        {"absolute form", "GET", "http://127.0.0.1:16783/ping", nullptr, "", 200, text, "token-1"},
        {"ping prefix only", "GET", "/pingx", nullptr, "", 405, text, "HTTP method not allowed"},
        {"ping case", "GET", "/PING", nullptr, "", 405, text, "HTTP method not allowed"},
        {"empty segment", "GET", "//ping", nullptr, "", 405, text, "HTTP method not allowed"},
        {"percent encoded", "GET", "/p%69ng", nullptr, "", 405, text, "HTTP method not allowed"},
        {"head ping", "HEAD", "/ping", nullptr, "", 405, text, "HTTP method not allowed"},
        {"put ping", "PUT", "/ping", nullptr, "", 405, text, "HTTP method not allowed"},
        {"get start", "GET", "/start", nullptr, "", 405, text, "HTTP method not allowed"},
        {"delete logs", "DELETE", "/logs", nullptr, "", 405, text, "HTTP method not allowed"},
        {"no such route", "GET", "/nothing", nullptr, "", 405, text, "HTTP method not allowed"},
        {"stop", "POST", "/stop", nullptr, "", 200, text, ""},
        {"logs", "GET", "/logs", nullptr, "", 200, "text/plain", "line\n"},
        {"start", "POST", "/start", kJson, kBody, 200, text, ""},
        {"start upper-case type with charset", "POST", "/start", "APPLICATION/JSON; charset=utf-8", kBody, 200, text,
            ""},
        {"start quoted parameter", "POST", "/start", "application/json;v=\"a b\"", kBody, 200, text, ""},
        {"start array body", "POST", "/start", kJson, R"(["/opt/v/core","4242"])", 200, text, ""},
        {"start extra key", "POST", "/start", kJson, R"({"path":"/opt/v/core","arg":"4242","x":1})", 200, text, ""},
        {"start missing arg", "POST", "/start", kJson, R"({"path":"/opt/v/core"})", 400, text,
            "Request body deserialize error: missing field `arg`*"},
        {"start empty body", "POST", "/start", kJson, "", 400, text, "Request body deserialize error: *"},
        {"start text/plain", "POST", "/start", "text/plain", kBody, 403, text, "Forbidden: *"},
        {"start without type", "POST", "/start", nullptr, kBody, 403, text, "Forbidden: *"},
        {"start suffix type", "POST", "/start", "application/problem+json", kBody, 403, text, "Forbidden: *"},
        {"start wildcard type", "POST", "/start", "*/*", kBody, 403, text, "Forbidden: *"},
        {"start form type", "POST", "/start", "application/x-www-form-urlencoded", kBody, 403, text, "Forbidden: *"},
        {"start broken parameter", "POST", "/start", "application/json; charset", kBody, 403, text, "Forbidden: *"},
        {"start control character", "POST", "/start", "application/json\x01", kBody, 403, text, "Forbidden: *"},
    };
    // The logs row expects this text back unchanged, line break included. startReply stays empty,
    // which is why the accepted start rows expect 200 with an empty body.
    core.logs = "line\n";
    for (const auto& c : cases) {
        const HttpResponse reply = routes.handle(request(c.method, c.target, c.contentType, c.body));
        expectReply(reply, c.status, c.replyType, c.replyBody, c.name);
    }
}

// The core's text becomes the reply body unchanged, and the status is derived from it: empty gives
// 200, the two "Unauthorized" texts give 403 and the remaining text gives 500.
TEST_F(RouteDispatcherTest, StartPassesTheParamsAndAnswersTheCoreText)
{
    // The application takes an empty 200 for a started core and anything else for a failure.
    const std::pair<std::string, int> cases[] = {
        {"", 200},
        {"Unauthorized: core sha256 mismatch (/opt/v/core)", 403},
        {"Unauthorized: core path outside the service folder (/opt/v/core)", 403},
        {"the service is stopping", 500},
    };
    for (const auto& [text, status] : cases) {
        core.startReply = text;
        const HttpResponse reply = routes.handle(request("POST", "/start", kJson, kBody));
        EXPECT_EQ(reply.status, status) << text;
        EXPECT_EQ(reply.body, text);
    }
    // One entry for each of the four cases: the failed starts reached the core as well, since
    // their status comes from its answer. A new case above needs this count raised.
    EXPECT_EQ(core.started, std::vector<std::string>(4, "/opt/v/core|4242"));
}

TEST_F(RouteDispatcherTest, OnlyAnAcceptedRouteTouchesTheCore)
{
    routes.handle(request("POST", "/start", "text/plain", kBody));
    // Valid JSON of the right type but without the fields, so this one fails on the body and not
    // on the content type.
    routes.handle(request("POST", "/start", kJson, "{}"));
    routes.handle(request("GET", "/stop"));
    EXPECT_TRUE(core.started.empty());
    EXPECT_EQ(core.stops, 0);
    // Repeated stops are passed on one by one, not merged, so the count goes from 0 to 2.
    routes.handle(request("POST", "/stop"));
    routes.handle(request("POST", "/stop"));
    EXPECT_EQ(core.stops, 2);
}

TEST_F(RouteDispatcherTest, AnOversizedBodyIsAReadError)
{
    HttpRequest r = request("POST", "/start", kJson);
    // The body itself stays empty, so the expected "read error" text can come only from this
    // field; an empty body alone would give a "deserialize error".
    r.bodyError = "body larger than 65536 bytes";
    const HttpResponse reply = routes.handle(r);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, "Request body read error: body larger than 65536 bytes");
    EXPECT_TRUE(core.started.empty());
}

TEST_F(RouteDispatcherTest, RefusesWhatABrowserCouldSendAndForeignCallers)
{
    struct Refusal {
        const char* name;
        // A list of pairs and not a map, because one row needs the Host header twice and another
        // needs no header at all.
        std::vector<std::pair<std::string, std::string>> headers;
        // False only in the last row, whose Host is good, so there the caller alone is the reason
        // for the refusal.
        bool callerAllowed;
    };
    const std::string port = std::to_string(kPort);
    const Refusal refusals[] = {
        {"origin", {{"Host", "127.0.0.1:" + port}, {"Origin", "http://example.com"}}, true},
        {"null origin", {{"Host", "127.0.0.1:" + port}, {"origin", "null"}}, true},
        {"rebound host name", {{"Host", "evil.example:" + port}}, true},
        {"host without port", {{"Host", "127.0.0.1"}}, true},
        {"host with other port", {{"Host", "localhost:1"}}, true},
        {"no host", {}, true},
        {"two hosts", {{"Host", "127.0.0.1:" + port}, {"Host", "127.0.0.1:" + port}}, true},
        {"foreign caller", {{"Host", "127.0.0.1:" + port}}, false},
    };
    for (const auto& refusal : refusals) {
        // Each refusal is tried on a route that only answers and on one that would act on the
        // core, to show that the check covers both.
        for (const char* target : {"/ping", "/stop"}) {
            HttpRequest r;
            r.method = std::string(target) == "/ping" ? "GET" : "POST";
            r.target = target;
            r.headers = refusal.headers;
            r.callerAllowed = refusal.callerAllowed;
            const HttpResponse reply = routes.handle(r);
            EXPECT_EQ(reply.status, 403) << refusal.name << " " << target;
            EXPECT_EQ(reply.body.rfind("Forbidden: ", 0), 0u) << refusal.name;
        }
    }
    // Eight rows each sent a stop, and none of them may have reached the core.
    EXPECT_EQ(core.stops, 0);

    // The counterpart to the refusals: header name and host name are compared without regard to
    // case, and localhost with the right port is as good as the address.
    HttpRequest local = request("GET", "/ping");
    local.headers = {{"host", "LocalHost:" + port}};
    EXPECT_EQ(routes.handle(local).status, 200);
}

TEST_F(RouteDispatcherTest, OnAUnixSocketTheHostIsLocalhostWithoutAPort)
{
    routes.setLocalSocket();
    const std::pair<std::string, int> cases[] = {
        {"localhost", 200},
        {"LocalHost", 200},
        {"127.0.0.1:" + std::to_string(kPort), 403},
        {"localhost:" + std::to_string(kPort), 403},
        {"evil.example", 403},
    };
    for (const auto& [host, status] : cases) {
        HttpRequest r = request("GET", "/ping");
        // Replaces the Host that request() put in; adding a second one would be refused for being
        // double.
        r.headers = {{"Host", host}};
        EXPECT_EQ(routes.handle(r).status, status) << host;
    }
}

TEST_F(RouteDispatcherTest, HostFollowsAPortChosenAtBindTime)
{
    routes.setPort(40001);
    HttpRequest r = request("GET", "/ping");
    // request() still names kPort, which stopped being valid when setPort replaced it.
    EXPECT_EQ(routes.handle(r).status, 403);
    r.headers = {{"Host", "127.0.0.1:40001"}};
    EXPECT_EQ(routes.handle(r).status, 200);
}

}  // namespace
}  // namespace veskar::service

namespace veskar::service {
namespace {

// A core control that tells every caller the core is another user's.
class OthersCore : public FakeCoreControl {
public:
    std::string startCoreFor(const StartParams&, const RequestCaller&) override { return std::string(kCoreInUse); }
    bool stopCoreFor(const RequestCaller&) override { return false; }
    // No value means "refused", which an empty string could not express, as that is also the log
    // of a core that has written nothing.
    std::optional<std::string> readLogsFor(const RequestCaller&) override { return std::nullopt; }
};

TEST(RouteDispatcherOwnership, AnotherUsersCoreIsNeitherReplacedNorStoppedNorItsLogRead)
{
    OthersCore core;
    RouteDispatcher routes("token", kPort, core);
    struct Row {
        const char* method;
        const char* target;
        int status;
        const char* body;
    };
    const Row rows[] = {
        {"POST", "/start", 409, "the core is in use by another user"},
        {"POST", "/stop", 403, "Forbidden: the core was started by another user"},
        {"GET", "/logs", 403, "Forbidden: the core was started by another user"},
    };
    for (const Row& row : rows) {
        HttpRequest request;
        request.method = row.method;
        request.target = row.target;
        request.headers = {{"Host", "127.0.0.1:" + std::to_string(kPort)}};
        // Without the type and body a start would be refused before ownership is looked at.
        if (std::string(row.target) == "/start") {
            request.headers.emplace_back("Content-Type", kJson);
            request.body = kBody;
        }
        request.caller = RequestCaller{"1001", 1001};
        const HttpResponse reply = routes.handle(request);
        EXPECT_EQ(reply.status, row.status) << row.target;
        EXPECT_EQ(reply.contentType, RouteDispatcher::kTextPlain) << row.target;
        // Stop and logs share status 403 with the Host and caller checks, so the exact body shows
        // that ownership was the reason.
        EXPECT_EQ(reply.body, row.body) << row.target;
    }
}

}  // namespace
}  // namespace veskar::service
