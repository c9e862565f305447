/*
 * Drives the development panel in memory: requests go straight to DevPanel::handle, and the
 * returned response is inspected as a value. Gateway and subscription requests are sealed first,
 * while the time, DNS, configuration and control roles get plain ones. Posts to the control role
 * change the panel's state and later requests show the effect, so the order of steps inside a test
 * matters. Clock and random source are handed in by the fixture, which makes timestamps and delays
 * exact numbers instead of waits.
 */
#include "DevPanel.h"
#include "TestSealer.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <regex>

namespace veskar::devpanel {
namespace {

using Json = nlohmann::ordered_json;
using Role = DevPanel::Role;

// Counted in milliseconds. The account test divides by 1000 before comparing with expired_at,
// which is in seconds.
constexpr std::int64_t kNow = 1'765'700'000'000;
// Has to match the seed: signing in to the demo account returns exactly this token until it is
// revoked, and call() sends it by default.
constexpr const char* kToken = "dev-token-demo";

// Reads the file again on each call, so a test may alter its copy without touching the one the
// fixture's panel was built from.
Json loadSeed()
{
    return PanelState::readSeed(VESKAR_DEV_PANEL_SEED);
}

// A response after read() has opened it. text is the readable body, json is its parsed form, or a
// discarded value when the text is not JSON, and raw keeps the response as it came so that headers
// can still be checked.
struct Reply {
    int status = 0;
    Json json;
    std::string text;
    HttpResponse raw;
};

// GoogleTest builds a new fixture for each test, so orders, tickets, counters and control switches
// never leak from one test into the next.
class DevPanelTest : public ::testing::Test {
protected:
    // The random source returns one letter repeated to the wanted length and moves on a letter per
    // call: "AAAA", then "BBBB", and back to A after 26 calls. Neighbouring draws therefore differ
    // while a run stays repeatable.
    DevPanelTest()
        : panel(
              loadSeed(), options(), [this] { return now; },
              [this](std::size_t count) { return std::string(count, char('A' + (randomCalls++ % 26))); })
    {
        // These addresses are only text for the panel to put in its replies; the tests never
        // connect to them. Each listener has its own port, so a reply that names the wrong
        // listener fails the comparison.
        DevPanel::Addresses addresses;
        addresses.gateways = {"http://127.0.0.1:1001", "http://127.0.0.1:1002", "http://127.0.0.1:1003"};
        addresses.subscribe = "http://127.0.0.1:2000";
        addresses.time = "http://127.0.0.1:3000";
        addresses.doh = {"http://127.0.0.1:4001", "http://127.0.0.1:4002"};
        addresses.config = "http://127.0.0.1:18780";
        addresses.control = "http://127.0.0.1:5000";
        panel.setAddresses(addresses);
    }

    static DevPanel::Options options()
    {
        // slowMs is an odd number on purpose of the comparison: the health test expects exactly
        // 4321 back, which a default or a zero could not match by chance.
        DevPanel::Options o;
        o.masterKey = test::vectorMasterKey();
        o.slowMs = 4321;
        return o;
    }

    // Overwrites the caller's timestamp and random, so a test that needs its own values must seal
    // and call handle() itself. The random is always 16 characters, padded with q before a serial:
    // the first request gets fifteen q and "1", the tenth fourteen q and "10". It has to differ
    // per request, since the panel refuses a repeated one as a replay.
    HttpResponse sendRaw(test::SealInput in, Role role = Role::gateway, int index = 0)
    {
        in.timestampMs = now;
        const auto serial = std::to_string(++sent);
        in.random = std::string(16 - serial.size(), 'q') + serial;
        return panel.handle(role, index, sealer.seal(in));
    }

    // The header decides whether the body is opened or taken as it is, so one helper serves sealed
    // and plain answers. Parsing runs with exceptions off, because a body that is not JSON should
    // fail an expectation and not end the test by a throw.
    Reply read(const HttpResponse& response)
    {
        Reply reply;
        reply.status = response.status;
        reply.raw = response;
        reply.text = findHeader(response.headers, "x-response-encrypted") ? sealer.open(response) : response.body;
        reply.json = Json::parse(reply.text, nullptr, false);
        return reply;
    }

    // Sends to gateway 0 and adds the "/api/v1/" prefix itself, so paths are given as "user/info".
    // The query goes in its own argument, without the question mark.
    Reply call(const std::string& method, const std::string& path, const std::string& query = {},
        const std::string& body = {}, const std::string& contentType = "application/json",
        const std::string& token = kToken)
    {
        test::SealInput in;
        in.method = method;
        in.path = "/api/v1/" + path;
        in.query = query;
        in.body = body;
        in.contentType = contentType;
        in.token = token;
        return read(sendRaw(in));
    }

    // The body goes out as written, so the caller must encode it already: %40 for an at sign, a
    // plus for a space.
    Reply form(const std::string& path, const std::string& body)
    {
        return call("POST", path, {}, body, "application/x-www-form-urlencoded");
    }

    // For posts that must succeed; a test that wants a refusal builds its HttpRequest by hand,
    // because any status but 200 is reported as a failure here. The parsed reply is returned, and
    // some tests read the panel's state from it.
    Json control(const std::string& path, const Json& body = Json::object())
    {
        HttpRequest request;
        request.method = "POST";
        request.target = path;
        request.body = body.dump();
        const auto response = panel.handle(Role::control, 0, request);
        EXPECT_EQ(response.status, 200) << path << " " << response.body;
        return Json::parse(response.body);
    }

    // Sends an unsealed request, which is what the time, DNS, configuration and control roles are
    // asked with.
    HttpResponse get(Role role, const std::string& target, int index = 0)
    {
        HttpRequest request;
        request.method = "GET";
        request.target = target;
        return panel.handle(role, index, request);
    }

    // Read by the panel's clock and stamped on requests by sendRaw(), so the two agree as long as
    // no skew is set. sendRaw() does not add a skew from /control/time.
    std::int64_t now = kNow;
    int randomCalls = 0;
    int sent = 0;
    // Declared after now and randomCalls because members are initialised in this order, and the
    // panel is handed callbacks that read both.
    DevPanel panel;
    test::TestSealer sealer{test::vectorMasterKey()};
};

// ---- gateway behaviour --------------------------------------------------------------------

TEST_F(DevPanelTest, HealthModesShapeTheProbeAnswer)
{
    struct Case {
        const char* mode;
        int status;
        bool dropped;
        bool encrypted;
        // Tells whether data is an object, not whether the key exists: in no_data mode the reply
        // still carries the key.
        bool hasData;
        std::int64_t delayMs;
    };
    const Case cases[] = {
        {"healthy", 200, false, true, true, 0},
        {"no_data", 200, false, true, false, 0},
        {"http_500", 500, false, false, false, 0},
        {"drop", 0, true, false, false, 0},
        {"slow", 200, false, true, true, 4321},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        control("/control/health", {{"endpoint", "gateway1"}, {"mode", c.mode}});
        // The control post names gateway1 and this request goes to index 1, the same endpoint;
        // index 2 below is the untouched one used for comparison.
        const auto response = sendRaw({}, Role::gateway, 1);
        EXPECT_EQ(response.dropConnection, c.dropped);
        // A dropped connection has no status, header or body to look at, so the rest of the round
        // is skipped.
        if (c.dropped)
            continue;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.delayMs, c.delayMs);
        EXPECT_EQ(findHeader(response.headers, "x-response-encrypted") != nullptr, c.encrypted);
        const auto reply = read(response);
        if (c.status == 200) {
            // Asserted first because the reply is const, and indexing a const JSON object with a
            // missing key is undefined.
            ASSERT_TRUE(reply.json.contains("data"));
            EXPECT_EQ(reply.json["data"].is_object(), c.hasData);
        }
        // The other endpoints stay healthy.
        const auto other = read(sendRaw({}, Role::gateway, 2));
        EXPECT_TRUE(other.json["data"].is_object());
    }
}

TEST_F(DevPanelTest, StoppingAnEndpointClosesItsListenerUntilItIsSwitchedBack)
{
    std::vector<std::tuple<Role, int, bool>> switches;
    panel.setListenerSwitch(
        [&](Role role, int index, bool listening) { switches.emplace_back(role, index, listening); });
    control("/control/health", {{"endpoint", "gateway2"}, {"mode", "stopped"}});
    EXPECT_TRUE(sendRaw({}, Role::gateway, 2).dropConnection);
    // Any mode other than stopped opens the listener again, even one that answers with errors.
    control("/control/health", {{"endpoint", "gateway2"}, {"mode", "http_500"}});
    control("/control/health", {{"endpoint", "subscribe"}, {"mode", "stopped"}});
    control("/control/reset");
    // Reset adds a single entry, for subscribe. gateway2 was already listening again through
    // http_500, so only real changes from closed to open are reported.
    const std::vector<std::tuple<Role, int, bool>> expected = {{Role::gateway, 2, false}, {Role::gateway, 2, true},
        {Role::subscribe, 0, false}, {Role::subscribe, 0, true}};
    EXPECT_EQ(switches, expected);
}

TEST_F(DevPanelTest, EveryEncryptedReplyHasAFreshNonce)
{
    const auto first = sendRaw({});
    const auto second = sendRaw({});
    ASSERT_NE(findHeader(first.headers, "x-response-nonce"), nullptr);
    EXPECT_NE(*findHeader(first.headers, "x-response-nonce"), *findHeader(second.headers, "x-response-nonce"));
    // Once opened the two answers are the same text, so the differing nonces do not come from
    // differing content.
    EXPECT_EQ(read(first).text, read(second).text);
}

TEST_F(DevPanelTest, AnswersPlainWhenEncryptionIsSwitchedOffAndRefusalsAlwaysPlain)
{
    control("/control/gateway", {{"encryptReplies", false}});
    const auto plain = sendRaw({});
    EXPECT_EQ(findHeader(plain.headers, "x-response-encrypted"), nullptr);
    // Parsing the body directly, without the sealer, shows that the answer really is readable and
    // does not merely lack the header.
    EXPECT_TRUE(Json::parse(plain.body)["data"].is_object());

    // Encryption is switched on again first, so that the plain 401 below is due to the refusal and
    // not to the switch.
    control("/control/gateway", {{"encryptReplies", true}});
    const auto refused = call("GET", "user/info", {}, {}, "application/json", "wrong-token");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(findHeader(refused.raw.headers, "x-response-encrypted"), nullptr);
    EXPECT_TRUE(refused.json["message"].is_string());
}

TEST_F(DevPanelTest, ChecksTimestampsAgainstTheSkewedServerClock)
{
    // Puts the server's clock 600'000 ms, or ten minutes, ahead of the fixture's.
    control("/control/time", {{"skewMs", 600'000}});
    test::SealInput in;
    in.timestampMs = now;  // a client that did not apply the offset
    // Goes round sendRaw(), which would replace the timestamp under test.
    const auto stale = panel.handle(Role::gateway, 0, sealer.seal(in));
    EXPECT_EQ(stale.status, 400);
    in.timestampMs = now + 600'000;
    // A new random keeps the replay check out of the result, leaving the timestamp as the thing
    // that decides.
    in.random = std::string(16, 'z');
    EXPECT_EQ(panel.handle(Role::gateway, 0, sealer.seal(in)).status, 200);
}

TEST_F(DevPanelTest, CountsRoutesEndpointsAndRefusals)
{
    call("GET", "user/info");
    call("GET", "user/info");
    form("user/ticket/save", "subject=a+b&level=2&message=m");
    test::SealInput replayed;
    replayed.timestampMs = now;
    // Sealed once and delivered twice, so the second delivery is identical to the first, random
    // included. sendRaw() could not do this, as it gives each request a new serial.
    const auto replay = sealer.seal(replayed);
    panel.handle(Role::gateway, 0, replay);
    panel.handle(Role::gateway, 0, replay);
    get(Role::time, "/checktime?otype=json");

    HttpRequest request;
    request.method = "GET";
    request.target = "/control/state";
    const auto state = Json::parse(panel.handle(Role::control, 0, request).body);
    EXPECT_EQ(state["routes"]["GET /api/v1/user/info"], 2);
    EXPECT_EQ(state["routes"]["POST /api/v1/user/ticket/save"], 1);
    // Five is two user/info calls, one ticket save and both deliveries of the replayed request: an
    // endpoint counts what reaches it, even what it then refuses.
    EXPECT_EQ(state["endpoints"]["gateway0"], 5);
    EXPECT_EQ(state["endpoints"]["time"], 1);
    EXPECT_EQ(state["refusals"]["replayed nonce"], 1);
}

TEST_F(DevPanelTest, InjectsFailuresForARouteOrAnEndpointAsOftenAsAsked)
{
    control("/control/fail",
        {{"target", "GET /api/v1/user/info"}, {"status", 200}, {"body", {{"message", "x"}}}, {"times", 2}});
    // Both injected answers are used up here, and the call after the loop gets the route's own
    // answer again. The injected status is 200, so it is the body that tells the two apart.
    for (int i = 0; i < 2; ++i) {
        const auto injected = call("GET", "user/info");
        EXPECT_EQ(injected.status, 200);
        EXPECT_EQ(injected.json, Json({{"message", "x"}}));
    }
    EXPECT_TRUE(call("GET", "user/info").json["data"].is_object());

    // No times is given, which means once, as the pair of gateway2 requests at the end of this
    // test shows.
    control("/control/fail", {{"target", "POST /api/v1/user/order/save"}, {"drop", true}});
    test::SealInput order;
    order.method = "POST";
    order.path = "/api/v1/user/order/save";
    EXPECT_TRUE(sendRaw(order).dropConnection);

    // With times at -1 the failure is not used up by being served; it stays until the same target
    // is posted again with times 0.
    control("/control/fail",
        {{"target", "time"}, {"status", 503}, {"body", "busy"}, {"contentType", "text/plain"}, {"times", -1}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get(Role::time, "/checktime?otype=json").status, 503);
    control("/control/fail", {{"target", "time"}, {"times", 0}});
    EXPECT_EQ(get(Role::time, "/checktime?otype=json").status, 200);
    // Bytes that are not UTF-8: "é" in Latin-1.
    control("/control/fail", {{"target", "time"}, {"status", 200}, {"bodyBase64url", "6Q"}});
    // A JSON string has to be valid Unicode text and cannot carry this lone byte, so the body is
    // handed over as base64url and compared byte for byte.
    EXPECT_EQ(get(Role::time, "/checktime?otype=json").body, std::string("\xE9"));

    // An endpoint can be a target as well as a route. The second request is answered because the
    // single injection has been spent.
    control("/control/fail", {{"target", "gateway2"}, {"drop", true}, {"delayMs", 5}});
    EXPECT_TRUE(sendRaw({}, Role::gateway, 2).dropConnection);
    EXPECT_FALSE(sendRaw({}, Role::gateway, 2).dropConnection);
}

TEST_F(DevPanelTest, InjectedAnswersCanBeLargeAndStall)
{
    // Ten characters repeated 100'000 times give the 1'000'000 bytes expected below. The stall is
    // only a number on the response, so the test does not wait for it.
    control("/control/fail",
        {{"target", "time"}, {"status", 200}, {"body", "0123456789"}, {"repeat", 100'000}, {"stallMs", 7}});
    const auto response = get(Role::time, "/checktime?otype=json");
    EXPECT_EQ(response.body.size(), 1'000'000u);
    EXPECT_EQ(response.stallMs, 7);
    HttpRequest tooMany;
    tooMany.method = "POST";
    tooMany.target = "/control/fail";
    // One more than the repeat count accepted above, so the pair of requests marks the limit
    // exactly.
    tooMany.body = R"({"target":"time","repeat":100001})";
    EXPECT_EQ(panel.handle(Role::control, 0, tooMany).status, 400);
}

TEST_F(DevPanelTest, ResetRestoresTheSeedAndClearsTheSwitches)
{
    // Three changes of different kinds come before the reset: stored data, an endpoint's health
    // and the account state.
    form("user/ticket/save", "subject=new&level=1&message=m");
    control("/control/health", {{"endpoint", "gateway0"}, {"mode", "http_500"}});
    control("/control/account", {{"state", "expired"}});
    const auto state = control("/control/reset");
    EXPECT_EQ(state["health"]["gateway0"], "healthy");
    EXPECT_EQ(state["account"], "active");
    // The ticket save above was counted under its route, so an empty map shows that reset clears
    // the counters too.
    EXPECT_TRUE(state["routes"].empty());
    // Two tickets come from the seed; the third, saved above, must be gone.
    EXPECT_EQ(call("GET", "user/ticket/fetch").json["data"].size(), 2u);
}

TEST_F(DevPanelTest, ControlRefusesUnknownValues)
{
    for (const auto& [path, body] : std::vector<std::pair<std::string, Json>>{
             {"/control/health", {{"endpoint", "gateway9"}, {"mode", "healthy"}}},
             {"/control/health", {{"endpoint", "gateway0"}, {"mode", "sleepy"}}},
             {"/control/account", {{"state", "banned"}}},
             {"/control/config", {{"format", "xml"}}},
             {"/control/fail", Json::object()},
         }) {
        // Built by hand because control() would report the expected 400 as a failure.
        HttpRequest request;
        request.method = "POST";
        request.target = path;
        request.body = body.dump();
        EXPECT_EQ(panel.handle(Role::control, 0, request).status, 400) << path << body.dump();
    }
}

TEST_F(DevPanelTest, ValuesOfTheWrongKindAnswer500AndKeepThePanelUp)
{
    HttpRequest request;
    request.method = "POST";
    request.target = "/control/time";
    // The key is known but its value is text where a number is needed. That answers 500, unlike
    // the unknown names in the test before, which answer 400.
    request.body = R"({"skewMs":"soon"})";
    const auto refused = panel.handle(Role::control, 0, request);
    EXPECT_EQ(refused.status, 500);
    EXPECT_TRUE(Json::parse(refused.body)["message"].is_string());

    // A seed whose order status is text cannot answer an order, but the panel stays up.
    auto seed = loadSeed();
    seed["orders"][0]["status"] = "3";
    // A second panel over the altered seed, with the same options and clock. sendRaw() always
    // talks to the fixture's panel, so requests to this one are sealed and stamped by hand.
    DevPanel odd(
        seed, options(), [this] { return now; }, [](std::size_t count) { return std::string(count, 'n'); });
    test::SealInput save;
    save.method = "POST";
    save.path = "/api/v1/user/order/save";
    save.contentType = "application/x-www-form-urlencoded";
    save.body = "period=month_price&plan_id=1&coupon_code=";
    save.token = kToken;
    save.timestampMs = now;
    // The failure must come back as a response. An exception escaping from handle() would end the
    // test here.
    EXPECT_EQ(odd.handle(Role::gateway, 0, sealer.seal(save)).status, 500);
    save.method = "GET";
    save.path = "/api/v1/guest/comm/config";
    save.body.clear();
    // This panel has already seen the first request's random, so the second needs another one to
    // pass the replay check and show that the panel still answers.
    save.random = std::string(16, 'o');
    EXPECT_EQ(odd.handle(Role::gateway, 0, sealer.seal(save)).status, 200);
}

// ---- panel routes -------------------------------------------------------------------------

TEST_F(DevPanelTest, RoutesAnswerWithThePanelShapes)
{
    struct Case {
        const char* method;
        const char* path;
        const char* query;
        const char* body;
        const char* contentType;
        int status;
        // Left empty by the rows that pass nullptr, which is why the loop tests it before calling.
        std::function<void(const Json&)> check;
    };
    const std::string json = "application/json";
    const std::string formType = "application/x-www-form-urlencoded";
    // All rows run against one panel from top to bottom, so their order is part of the test.
    // Ticket 1 takes its reply before the row that closes it, and the same gift card is accepted
    // once and then refused. A new row that changes the balance also changes the sum checked after
    // the loop.
    const Case cases[] = {
        {"GET", "guest/comm/config", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_TRUE(r["data"]["email_whitelist_suffix"].is_array());
            }},
        {"GET", "user/checkLogin", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"]["is_login"], true);
            }},
        {"GET", "user/info", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"]["email"], "demo@veskar.test");
                EXPECT_TRUE(r["data"]["balance"].is_number_integer());
                EXPECT_TRUE(r["data"]["commission_balance"].is_number_integer());
            }},
        {"GET", "user/plan/fetch", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"].size(), 3u);
            }},
        {"GET", "user/plan/fetch", "id=2", "", "application/json", 200,
            [](const Json& r) {
                // With an id the data is the plan itself; without one, in the row before, it is a
                // list.
                EXPECT_EQ(r["data"]["name"], "Standard");
            }},
        {"GET", "user/plan/fetch", "id=99", "", "application/json", 400,
            [](const Json& r) {
                EXPECT_TRUE(r["message"].is_string());
            }},
        {"GET", "user/order/fetch", "", "", "application/json", 200,
            [](const Json& r) {
                ASSERT_EQ(r["data"].size(), 2u);
                EXPECT_EQ(r["data"][0]["plan"]["name"], "Standard");
            }},
        {"GET", "user/order/detail", "trade_no=2026120110000001", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"]["total_amount"], 1800);
            }},
        {"GET", "user/order/detail", "trade_no=nope", "", "application/json", 400, nullptr},
        {"GET", "user/order/check", "trade_no=2026110110000002", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"], 2);
            }},
        {"GET", "user/order/getPaymentMethod", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"][0]["id"], 1);
                // An icon the seed gives as a path is named with the configuration listener.
                const std::string icon = r["data"][0]["icon"];
                // rfind with position 0 can match only at the very start, so this tests for a
                // prefix.
                EXPECT_EQ(icon.rfind("http://127.0.0.1:", 0), 0u) << icon;
                EXPECT_TRUE(icon.ends_with("/icons/1.bmp")) << icon;
                // A method without an icon keeps its null; no address is made up for it.
                EXPECT_TRUE(r["data"][2]["icon"].is_null());
            }},
        {"POST", "user/coupon/check", "", R"({"code":"WELCOME10","plan_id":1})", "application/json", 200,
            [](const Json& r) {
                // The next two rows are refused. NOPE is accepted nowhere in these tests, whereas
                // HALF is taken for plan 2 in the order test, so a coupon can be valid and still
                // not fit plan 1.
                EXPECT_EQ(r["data"]["type"], 1);
            }},
        {"POST", "user/coupon/check", "", R"({"code":"HALF","plan_id":1})", "application/json", 400, nullptr},
        {"POST", "user/coupon/check", "", R"({"code":"NOPE","plan_id":1})", "application/json", 400, nullptr},
        {"GET", "user/invite/fetch", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_TRUE(r["data"]["codes"].is_array());
                EXPECT_EQ(r["data"]["stat"].size(), 5u);
            }},
        {"GET", "user/invite/save", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"], true);
            }},
        {"GET", "user/ticket/fetch", "", "", "application/json", 200,
            [](const Json& r) {
                // The list leaves the messages out; they come only when one ticket is asked for by
                // id, as in the next row.
                EXPECT_FALSE(r["data"][0].contains("message"));
            }},
        {"GET", "user/ticket/fetch", "id=1", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"]["message"].size(), 2u);
            }},
        {"POST", "user/ticket/reply", "", R"({"id":1,"message":"thanks"})", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"], true);
            }},
        {"POST", "user/ticket/reply", "", R"({"id":2,"message":"again"})", "application/json", 400, nullptr},
        {"POST", "user/ticket/close", "", R"({"id":1})", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"], true);
            }},
        {"POST", "user/ticket/withdraw", "", R"({"withdraw_account":"a@b","withdraw_method":"USDT"})",
            "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"], true);
            }},
        {"POST", "user/ticket/withdraw", "", R"({"withdraw_account":"a@b","withdraw_method":"Cash"})",
            "application/json", 400, nullptr},
        {"POST", "user/transfer", "", R"({"transfer_amount":600})", "application/json", 200,
            [](const Json& r) {
                // The amount moves to the balance, which the sum after the loop relies on. The
                // larger transfer in the next row is refused and must leave the balance alone.
                EXPECT_EQ(r["data"], true);
            }},
        {"POST", "user/transfer", "", R"({"transfer_amount":999999})", "application/json", 400, nullptr},
        {"POST", "user/redeemgiftcard", "", R"({"giftcard":"GIFT-100"})", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"], true);
            }},
        {"POST", "user/redeemgiftcard", "", R"({"giftcard":"GIFT-100"})", "application/json", 400, nullptr},
        {"POST", "user/changePassword", "", R"({"old_password":"wrong","new_password":"new-password"})",
            "application/json", 400, nullptr},
        {"GET", "user/comm/config", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"]["withdraw_methods"].size(), 2u);
            }},
        {"GET", "user/notice/fetch", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_EQ(r["data"].size(), 2u);
            }},
        {"GET", "user/stat/getTrafficLog", "", "", "application/json", 200,
            [](const Json& r) {
                EXPECT_TRUE(r["data"][0]["user_id"].is_number_integer());
            }},
        {"GET", "user/nothing", "", "", "application/json", 404, nullptr},
        {"POST", "user/info", "", "", "application/json", 404, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + "?" + c.query + " " + c.body);
        const auto reply = call(c.method, c.path, c.query, c.body, c.contentType);
        EXPECT_EQ(reply.status, c.status) << reply.text;
        if (c.status != 200) {
            // Each refusal has to carry a text message, whatever its status, so this is checked
            // for all such rows and not in their own functions.
            EXPECT_TRUE(reply.json["message"].is_string()) << reply.text;
        }
        if (c.check)
            c.check(reply.json);
    }
    // The seed's 1250, the 600 transferred and the 10000 from the gift card make 11850. A refused
    // transfer or a second use of the card that still changed the balance would show here.
    EXPECT_EQ(call("GET", "user/info").json["data"]["balance"], 1250 + 600 + 10000);
}

TEST_F(DevPanelTest, SignInIssuesTheTokenAndRequiredTokensAreChecked)
{
    const auto wrong = call("POST", "passport/auth/login", {}, R"({"email":"demo@veskar.test","password":"nope"})",
        "application/json", "");
    // A wrong password answers 422, which a client can tell from the 401 for a request whose token
    // is not accepted.
    EXPECT_EQ(wrong.status, 422);
    const auto ok = call("POST", "passport/auth/login", {},
        R"({"email":"demo@veskar.test","password":"demo-password"})", "application/json", "");
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(ok.json["data"]["auth_data"], kToken);
    EXPECT_EQ(call("GET", "user/info", {}, {}, "application/json", "").status, 401);

    // Revoking affects the token, not the account: the old token is refused at once, while signing
    // in still works and hands out a different one.
    control("/control/account", {{"state", "token_revoked"}});
    EXPECT_EQ(call("GET", "user/info").status, 401);
    const auto again = call("POST", "passport/auth/login", {},
        R"({"email":"demo@veskar.test","password":"demo-password"})", "application/json", "");
    const auto fresh = again.json["data"]["auth_data"].get<std::string>();
    EXPECT_NE(fresh, kToken);
    EXPECT_EQ(call("GET", "user/info", {}, {}, "application/json", fresh).status, 200);
    // The old token stays refused after the new sign-in, so a fresh token does not bring the
    // revoked one back.
    EXPECT_EQ(call("GET", "user/info").status, 401);
}

TEST_F(DevPanelTest, RegistrationResetAndPasswordChange)
{
    // The code is the same for registration and reset: 123456 passes, and the other codes tried
    // here are refused with 400.
    EXPECT_EQ(form("passport/comm/sendEmailVerify", "email=new%40veskar.test&recaptcha_data=").status, 200);
    EXPECT_EQ(
        form("passport/auth/register", "email=new%40veskar.test&password=secret-pw&invite_code=&email_code=000000")
            .status,
        400);
    const auto registered =
        form("passport/auth/register", "email=new%40veskar.test&password=secret-pw&invite_code=&email_code=123456");
    ASSERT_EQ(registered.status, 200);
    // The same form that just succeeded is refused the second time, because the address now has an
    // account.
    EXPECT_EQ(
        form("passport/auth/register", "email=new%40veskar.test&password=secret-pw&invite_code=&email_code=123456")
            .status,
        400);
    // Asks with the token that registration returned, which shows that it belongs to the new
    // account and not to the demo one.
    EXPECT_EQ(call("GET", "user/info", {}, {}, "application/json", registered.json["data"]["auth_data"])
                  .json["data"]["email"],
        "new@veskar.test");

    EXPECT_EQ(form("passport/auth/forget", "email=demo%40veskar.test&password=other-pw&email_code=1").status, 400);
    EXPECT_EQ(form("passport/auth/forget", "email=demo%40veskar.test&password=other-pw&email_code=123456").status, 200);
    // Signing in with the new password proves that the reset took effect, and that the refused
    // attempt with the wrong code did not stand in its way.
    const auto login = call("POST", "passport/auth/login", {}, R"({"email":"demo@veskar.test","password":"other-pw"})",
        "application/json", "");
    ASSERT_EQ(login.status, 200);
    const auto token = login.json["data"]["auth_data"].get<std::string>();
    EXPECT_EQ(call("POST", "user/changePassword", {}, R"({"old_password":"other-pw","new_password":"third-pw!"})",
                  "application/json", token)
                  .json["data"],
        true);
}

TEST_F(DevPanelTest, OrdersGoFromSaveToCancelOrCheckout)
{
    EXPECT_EQ(form("user/order/save", "period=half_year_price&plan_id=1&coupon_code=").status, 400);
    const auto saved = form("user/order/save", "period=month_price&plan_id=2&coupon_code=HALF");
    ASSERT_EQ(saved.status, 200);
    const auto tradeNo = saved.json["data"].get<std::string>();
    EXPECT_EQ(call("GET", "user/order/detail", "trade_no=" + tradeNo).json["data"]["total_amount"], 900);
    // Order states as this test meets them: 0 is waiting for payment, 2 cancelled, 3 paid and 5
    // failed.
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + tradeNo).json["data"], 0);
    // Only one order may wait at a time. The save is refused while the first order is at 0, so
    // each order further down has to be settled before the next one is saved.
    EXPECT_EQ(form("user/order/save", "period=month_price&plan_id=1&coupon_code=").status, 400);
    EXPECT_EQ(form("user/order/cancel", "trade_no=" + tradeNo).json["data"], true);
    EXPECT_EQ(form("user/order/cancel", "trade_no=" + tradeNo).status, 400);

    // Takes the account's plan away, so that a plan seen after a payment can only have come from
    // the paid order.
    control("/control/account", {{"state", "no_plan"}});
    const auto checkout = [this](const std::string& order, int method) {
        return call("POST", "user/order/checkout", {}, Json({{"trade_no", order}, {"method", method}}).dump());
    };
    // Returns the trade number. A refused save has no text under data, so the conversion throws
    // and the test stops there instead of going on with an empty number.
    const auto save = [this](const std::string& fields) {
        return form("user/order/save", fields).json["data"].get<std::string>();
    };

    // A method that settles at once: paid, and the account has the plan with its traffic.
    const auto second = save("period=onetime_price&plan_id=3&coupon_code=");
    const auto paid = checkout(second, 3);
    ASSERT_EQ(paid.status, 200);
    EXPECT_EQ(paid.json["data"], true);
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + second).json["data"], 3);
    const auto subscription = call("GET", "user/getSubscribe").json["data"];
    EXPECT_EQ(subscription["plan_id"], 3);
    // 500 GiB in bytes: 500 * 2^30 = 536870912000. The cast comes before the shift because the
    // result does not fit in a 32-bit int.
    EXPECT_EQ(subscription["transfer_enable"], std::int64_t(500) << 30);
    EXPECT_EQ(subscription["u"], 0);
    // A paid order cannot be checked out a second time.
    EXPECT_EQ(checkout(second, 3).status, 400);

    // A QR code: the order waits until the control route settles it.
    const auto third = save("period=month_price&plan_id=1&coupon_code=");
    const auto qr = checkout(third, 1);
    // Type 0 marks data as the text to show as a QR code, and type 1, further down, as an address
    // to open. Either way the order stays unpaid after checkout.
    EXPECT_EQ(qr.json["type"], 0);
    EXPECT_TRUE(qr.json["data"].get<std::string>().starts_with("http://127.0.0.1:5000/pay?trade_no="));
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + third).json["data"], 0);
    control("/control/order", {{"trade_no", third}, {"outcome", "paid"}});
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + third).json["data"], 3);
    EXPECT_EQ(call("GET", "user/getSubscribe").json["data"]["plan_id"], 1);

    // A payment address: opening the loopback payment page pays the order.
    const auto fourth = save("period=month_price&plan_id=2&coupon_code=");
    const auto address = checkout(fourth, 2);
    EXPECT_EQ(address.json["type"], 1);
    const auto page = address.json["data"].get<std::string>();
    // Cuts the listener's address off and keeps the target from "/pay" on, query included, since
    // handle() takes a target and not a whole address. The role is control because the page lives
    // on that listener.
    EXPECT_EQ(get(Role::control, page.substr(page.find("/pay"))).status, 200);
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + fourth).json["data"], 3);
    EXPECT_EQ(call("GET", "user/getSubscribe").json["data"]["plan_id"], 2);

    // Cancelled and failed from the control route; a settled order cannot be settled again.
    const auto fifth = save("period=month_price&plan_id=2&coupon_code=");
    control("/control/order", {{"trade_no", fifth}, {"outcome", "failed"}});
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + fifth).json["data"], 5);
    const auto sixth = save("period=month_price&plan_id=2&coupon_code=");
    control("/control/order", {{"trade_no", sixth}, {"outcome", "cancelled"}});
    EXPECT_EQ(call("GET", "user/order/check", "trade_no=" + sixth).json["data"], 2);
    HttpRequest again;
    again.method = "POST";
    again.target = "/control/order";
    again.body = Json({{"trade_no", sixth}, {"outcome", "paid"}}).dump();
    // The sixth order was cancelled above, so there is no waiting order left to settle under that
    // number.
    EXPECT_EQ(panel.handle(Role::control, 0, again).status, 404);
    again.body = Json({{"trade_no", sixth}, {"outcome", "lost"}}).dump();
    // The same settled order now answers 400 instead of 404, so the outcome's name is checked
    // before the order is looked up.
    EXPECT_EQ(panel.handle(Role::control, 0, again).status, 400);
}

TEST_F(DevPanelTest, TicketsAreCreatedFromForms)
{
    // Covers both rules of form encoding: a plus becomes a space, and the three escapes %E4%B8%AD
    // are the UTF-8 bytes of one character.
    const auto created = form("user/ticket/save", "subject=Slow+nodes&level=2&message=Since+%E4%B8%AD+today");
    ASSERT_EQ(created.status, 200);
    const auto list = call("GET", "user/ticket/fetch").json["data"];
    ASSERT_EQ(list.size(), 3u);
    // The new ticket is expected first, ahead of the two from the seed, and its id is then taken
    // from this entry.
    EXPECT_EQ(list[0]["subject"], "Slow nodes");
    const auto detail = call("GET", "user/ticket/fetch", "id=" + std::to_string(list[0]["id"].get<int>())).json["data"];
    EXPECT_EQ(detail["message"][0]["message"], "Since 中 today");
    EXPECT_EQ(form("user/ticket/save", "subject=&level=2&message=x").status, 422);
}

// ---- account states and the managed subscription ---------------------------------------------

TEST_F(DevPanelTest, AccountStatesShapeTheSubscriptionAndTheDownload)
{
    const auto nowSeconds = kNow / 1000;
    struct Case {
        const char* state;
        int downloadStatus;
        std::function<void(const Json&)> check;
    };
    const Case cases[] = {
        {"active", 200,
            [&](const Json& d) {
                EXPECT_EQ(d["plan_id"], 2);
                EXPECT_EQ(d["plan"]["id"], 2);
                EXPECT_GT(d["expired_at"].get<std::int64_t>(), nowSeconds);
                EXPECT_LT(d["u"].get<std::int64_t>() + d["d"].get<std::int64_t>(),
                    d["transfer_enable"].get<std::int64_t>());
            }},
        {"no_plan", 403,
            [](const Json& d) {
                // The key must be there with a null value; leaving it out would be a different
                // answer for a client. Checking that first also keeps the const lookup on the next
                // line valid.
                EXPECT_TRUE(d.contains("plan_id"));
                EXPECT_TRUE(d["plan_id"].is_null());
                EXPECT_TRUE(d["plan"].is_null());
            }},
        {"expired", 403,
            [&](const Json& d) {
                EXPECT_LT(d["expired_at"].get<std::int64_t>(), nowSeconds);
            }},
        {"traffic_used_up", 403,
            [](const Json& d) {
                // Used up means that upload and download together have reached the allowance;
                // being exactly equal already counts.
                EXPECT_GE(d["u"].get<std::int64_t>() + d["d"].get<std::int64_t>(),
                    d["transfer_enable"].get<std::int64_t>());
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        control("/control/account", {{"state", c.state}});
        const auto info = call("GET", "user/getSubscribe");
        // The account route answers 200 in each of these states. Only the download turns a state
        // other than active into a 403.
        ASSERT_EQ(info.status, 200);
        c.check(info.json["data"]);
        const auto url = info.json["data"]["subscribe_url"].get<std::string>();
        ASSERT_TRUE(url.starts_with("http://127.0.0.1:2000/api/v1/client/subscribe?token="));
        // Drops the listener's address and splits the remainder at the question mark, so the
        // download is asked for with the very path and query the panel handed out.
        const auto [path, query] = splitTarget(url.substr(std::string("http://127.0.0.1:2000").size()));
        test::SealInput in;
        in.path = path;
        in.query = query;
        in.token = kToken;
        const auto download = read(sendRaw(in, Role::subscribe));
        EXPECT_EQ(download.status, c.downloadStatus);
        if (c.downloadStatus == 403) {
            EXPECT_TRUE(download.json["message"].is_string());
        }
    }
}

TEST_F(DevPanelTest, SubscriptionIsAYamlProfileWithItsMetadata)
{
    // The unusual port makes the entry recognisable: finding 40123 in the profile shows that the
    // proxies come from this list.
    control("/control/upstreams",
        {{"upstreams", Json::array({{{"name", "Up"}, {"type", "socks5"}, {"server", "127.0.0.1"}, {"port", 40123}}})}});
    const auto url = call("GET", "user/getSubscribe").json["data"]["subscribe_url"].get<std::string>();
    const auto query = splitTarget(url).second;
    test::SealInput in;
    in.path = "/api/v1/client/subscribe";
    in.query = query;
    const auto response = sendRaw(in, Role::subscribe);
    ASSERT_EQ(response.status, 200);
    // A sealed answer is a JSON envelope. The type of the real content is named inside it, and the
    // YAML only appears once the envelope has been opened.
    const auto body = Json::parse(response.body);
    EXPECT_EQ(body["contentType"], "text/yaml; charset=utf-8");
    const auto profile = YAML::Load(sealer.open(response));
    ASSERT_EQ(profile["proxies"].size(), 1u);
    EXPECT_EQ(profile["proxies"][0]["port"].as<int>(), 40123);
    EXPECT_EQ(profile["proxies"][0]["server"].as<std::string>(), "127.0.0.1");
    const auto* usage = findHeader(response.headers, "subscription-userinfo");
    ASSERT_NE(usage, nullptr);
    // regex_match has to cover the whole header, so a missing field, another order or trailing
    // text fails.
    EXPECT_TRUE(std::regex_match(*usage, std::regex("upload=\\d+; download=\\d+; total=\\d+; expire=\\d+")));
    const auto* disposition = findHeader(response.headers, "content-disposition");
    ASSERT_NE(disposition, nullptr);
    // The filename* form carries the name as percent-encoded UTF-8, so the space in it arrives as
    // %20.
    EXPECT_EQ(*disposition, "attachment; filename*=UTF-8''Veskar%20Demo");

    in.query = "token=guess";
    EXPECT_EQ(sendRaw(in, Role::subscribe).status, 403);
    control("/control/account", {{"state", "token_revoked"}});
    // This is the query that worked a moment ago, so the 403 comes from the revocation and not
    // from a wrong token.
    in.query = query;
    EXPECT_EQ(sendRaw(in, Role::subscribe).status, 403);
}

// ---- time, DNS-over-HTTPS and configuration --------------------------------------------------

TEST_F(DevPanelTest, TimeEndpointAnswersJsonpWithTheSkew)
{
    // The answer is a script assignment around a JSON object. The group captures just the object,
    // and the whole body has to match, closing semicolon included.
    const std::regex wrapped("QZOutputJson=(\\{.*\\});");
    struct Case {
        std::int64_t skewMs;
        bool seconds;
        std::int64_t t;
    };
    // With a skew of -90'000 the expected t is 1765699910000. In the seconds case it is
    // (1765700000000 + 12000) / 1000 = 1765700012.
    for (const auto& c :
        {Case{0, false, kNow}, Case{-90'000, false, kNow - 90'000}, Case{12'000, true, (kNow + 12'000) / 1000}}) {
        control("/control/time", {{"skewMs", c.skewMs}, {"seconds", c.seconds}});
        const auto response = get(Role::time, "/checktime?otype=json");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(response.body, match, wrapped)) << response.body;
        EXPECT_EQ(Json::parse(match[1].str())["t"], c.t);
    }
    EXPECT_EQ(get(Role::time, "/other").status, 404);
}

TEST_F(DevPanelTest, DnsOverHttpsServesTheConfigurationInPieces)
{
    const auto reply = Json::parse(get(Role::doh, "/resolve?name=cfg.veskar.test&type=TXT", 1).body);
    // Status holds the DNS response code: 0 is success, and the 3 expected at the end means that
    // the name does not exist.
    EXPECT_EQ(reply["Status"], 0);
    ASSERT_EQ(reply["Answer"].size(), 2u);
    // Type 5 is a CNAME record, placed ahead of the TXT record, so a client must pick its answer
    // by type and not take the first one.
    EXPECT_EQ(reply["Answer"][0]["type"], 5);
    const auto data = reply["Answer"][1]["data"].get<std::string>();
    std::string joined;
    int pieces = 0;
    // A long TXT record arrives as several quoted strings with spaces between them. Dropping
    // quotes and spaces joins them again, which loses nothing because base64url uses neither
    // character.
    for (const char c : data) {
        if (c == '"')
            ++pieces;
        else if (c != ' ')
            joined += c;
    }
    // Every piece has two quotes, so four quotes make two pieces, the least that passes here.
    EXPECT_GT(pieces / 2, 1);
    const std::regex piece("\"([^\"]*)\"");
    // A single string in a TXT record holds at most 255 bytes, as its length is stored in one
    // byte.
    for (auto it = std::sregex_iterator(data.begin(), data.end(), piece); it != std::sregex_iterator(); ++it)
        EXPECT_LE((*it)[1].length(), 255);
    const auto document = Json::parse(GatewayCrypto::base64UrlDecode(joined).value());
    EXPECT_EQ(document["hosts"], Json({"http://127.0.0.1:1001", "http://127.0.0.1:1002", "http://127.0.0.1:1003"}));
    EXPECT_EQ(document["Authentication"], "dev");

    EXPECT_EQ(Json::parse(get(Role::doh, "/resolve?name=other.test&type=TXT").body)["Status"], 3);
}

TEST_F(DevPanelTest, ConfigurationDocumentInEachFormat)
{
    const auto plain = Json::parse(get(Role::config, "/encrypt.json").body);
    EXPECT_EQ(plain["hosts"].size(), 3u);
    EXPECT_EQ(plain["notice"], 1);

    // The extra spaces and the closing slash must come back unchanged: the panel serves the hosts
    // as given, which lets a test see how a client copes with untidy entries.
    control("/control/config",
        {{"format", "base64url"}, {"hosts", {"http://127.0.0.1:9", " http://127.0.0.1:1002/ "}}});
    const auto encoded = get(Role::config, "/encrypt.json").body;
    // The base64url form is served without padding, while the base64 form below is padded to a
    // multiple of four characters.
    EXPECT_EQ(encoded.find('='), std::string::npos);
    const auto decoded = Json::parse(GatewayCrypto::base64UrlDecode(encoded).value());
    EXPECT_EQ(decoded["hosts"], Json({"http://127.0.0.1:9", " http://127.0.0.1:1002/ "}));

    // A null for hosts removes the list set above, so the three gateway addresses are back.
    control("/control/config", {{"format", "base64"}, {"hosts", nullptr}});
    const auto padded = get(Role::config, "/encrypt.json").body;
    EXPECT_EQ(padded.size() % 4, 0u);
    EXPECT_EQ(Json::parse(GatewayCrypto::base64UrlDecode(padded).value())["hosts"].size(), 3u);
    EXPECT_EQ(get(Role::config, "/other.json").status, 404);
}

TEST_F(DevPanelTest, BannerAndPaymentIconImagesAreServedBesideTheConfiguration)
{
    const auto document = Json::parse(get(Role::config, "/encrypt.json").body);
    ASSERT_EQ(document["Carousel"].size(), 3u);
    const std::string image = document["Carousel"][0]["Carouselimages"];
    const std::string prefix = "/banners/";
    const auto at = image.find(prefix);
    ASSERT_NE(at, std::string::npos) << image;
    EXPECT_EQ(image.rfind("http://127.0.0.1:", 0), 0u) << image;
    // Asks for the path taken from the document itself, so the address the panel advertises and
    // the one it serves cannot drift apart.
    const auto banner = get(Role::config, image.substr(at));
    EXPECT_EQ(banner.status, 200);
    // A BMP's two headers take 14 + 40 = 54 bytes, so anything longer has pixel data as well.
    ASSERT_GT(banner.body.size(), 54u);
    EXPECT_EQ(banner.body.substr(0, 2), "BM");
    EXPECT_EQ(get(Role::config, "/banners/9.bmp").status, 404);
    const auto icon = get(Role::config, "/icons/2.bmp");
    EXPECT_EQ(icon.status, 200);
    // 54 header bytes and 48 * 48 pixels of 3 bytes make 6966. A row is 144 bytes, already a
    // multiple of four, so the format adds no padding.
    EXPECT_EQ(icon.body.size(), 54u + 48 * 48 * 3);
    EXPECT_EQ(get(Role::config, "/icons/4.bmp").status, 404);
    // The path is not resolved to /encrypt.json, although that document is served under its own
    // name.
    EXPECT_EQ(get(Role::config, "/banners/../encrypt.json").status, 404);
}

TEST_F(DevPanelTest, ChatScriptsAnswerAsTheControlRouteSays)
{
    struct Case {
        const char* mode;
        int status;
        std::int64_t delayMs;
    };
    // Every round posts a delay of 1500, but only slow uses it. The delay for never is 86'400'000
    // ms, a full day, and like the others it is only read from the response, not waited for.
    const Case cases[] = {{"normal", 200, 0}, {"slow", 200, 1500}, {"fail", 500, 0}, {"never", 200, 86'400'000}};
    for (const Case& c : cases) {
        EXPECT_EQ(control("/control/chat", {{"mode", c.mode}, {"delayMs", 1500}}).value("chat", ""), c.mode);
        for (const char* script : {"/chat/crisp.js", "/chat/chatra.js"}) {
            const HttpResponse answer = get(Role::config, script);
            EXPECT_EQ(answer.status, c.status) << c.mode << script;
            EXPECT_EQ(answer.delayMs, c.delayMs) << c.mode << script;
        }
    }
    // The last round left the mode at never, so the plain answer below depends on this reset.
    control("/control/reset");
    EXPECT_EQ(get(Role::config, "/chat/chatra.js").status, 200);
    EXPECT_NE(get(Role::config, "/chat/chatra.js").body.find("iframe"), std::string::npos);
    EXPECT_EQ(get(Role::config, "/chat/other.js").status, 404);
}

TEST_F(DevPanelTest, TheUpdateAddressReadsTheReleaseDocumentTheControlRouteSets)
{
    const std::string update = Json::parse(get(Role::config, "/encrypt.json").body)["UpdateUrl"];
    const std::string path = "/release/latest.json";
    // Guards the substr call below, whose start would wrap round to a huge number if the address
    // were shorter than the path.
    ASSERT_GT(update.size(), path.size());
    EXPECT_EQ(update.rfind("http://127.0.0.1:", 0), 0u) << update;
    EXPECT_EQ(update.substr(update.size() - path.size()), path);
    EXPECT_EQ(Json::parse(get(Role::config, path).body)["version"], "0.0.1");
    EXPECT_EQ(get(Role::config, "/release/download.html").status, 200);

    control("/control/release", {{"release", {{"version", "9.0.0"}, {"body", "- Faster"}}}});
    EXPECT_EQ(Json::parse(get(Role::config, path).body)["version"], "9.0.0");
    // A null stands for having no release document at all, so the path answers 404 and not an
    // empty document.
    control("/control/release", {{"release", nullptr}});
    EXPECT_EQ(get(Role::config, path).status, 404);
    HttpRequest wrong;
    wrong.method = "POST";
    wrong.target = "/control/release";
    // A release may be an object or null, as above; a number is refused.
    wrong.body = R"({"release":3})";
    EXPECT_EQ(panel.handle(Role::control, 0, wrong).status, 400);
    control("/control/reset");
    // Reset must bring back the seed's document even though it had been replaced and then removed.
    EXPECT_EQ(Json::parse(get(Role::config, path).body)["version"], "0.0.1");
}

}  // namespace
}  // namespace veskar::devpanel
