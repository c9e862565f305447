/*
 * Drives the core's action handler with JSON requests and checks its replies, the events it logs
 * and the state it leaves in the model, the connection registry and the files on disk. A fixture
 * wires a real handler, model, registry and log to fake services and a temporary home folder. Most
 * tests first initialise the core with that folder and then apply a profile, because a
 * configuration update is refused before that. A reply comes back at once from the handler or
 * later through a callback, which collects it in a list. Delay tests and downloads stay pending
 * until the test completes them by hand.
 */
#include "ActionHandler.h"

#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "CoreServices.h"
#include "GeoDataSamples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace veskar::standin {
namespace {

namespace fs = std::filesystem;

// Stands in for the network side of the core. It records what the handler asks for and keeps the
// completion callbacks, so a test decides when and how each operation ends and can look at the
// state in between.
class FakeServices : public CoreServices {
public:
    // Counts the attempt before looking at the error, so a failed start raises the count too. An
    // empty text means success. On failure the listening flag keeps its earlier value, and the
    // text is what a caller gets to report.
    std::string startListener() override
    {
        ++starts;
        if (!listenError.empty())
            return listenError;
        listening = true;
        return {};
    }
    void stopListener() override { listening = false; }
    bool isListening() const override { return listening; }
    int listenerPort() const override { return listening ? 7890 : 0; }
    // Holds one pending test at a time: a second call replaces the callback of the first. Nothing
    // is measured; the test calls the stored function with the delay it wants reported.
    void testDelay(const Route& route, const std::string&, std::chrono::milliseconds timeout,
        std::function<void(int, const std::string&)> done) override
    {
        testedRoute = route;
        testedTimeout = timeout;
        ++delayTests;
        pendingDelay = std::move(done);
    }
    // Keeps the downloads in the order they were asked for, so tests complete them by index and
    // out of step with one another. The time limit is not recorded.
    void download(const std::string& url, std::chrono::milliseconds,
        std::function<void(std::optional<HttpResponse>, const std::string&)> done) override
    {
        downloads.emplace_back(url, std::move(done));
    }
    void shutdown() override { shutdownAsked = true; }

    bool listening = false;
    int starts = 0;
    std::string listenError;
    Route testedRoute;
    std::chrono::milliseconds testedTimeout{0};
    std::function<void(int, const std::string&)> pendingDelay;
    int delayTests = 0;
    std::vector<std::pair<std::string, std::function<void(std::optional<HttpResponse>, const std::string&)>>> downloads;
    bool shutdownAsked = false;
};

// The base profile of most tests, with one group of each kind that is checked. The vmess node
// stands for a protocol the core can list and select but not speak, and the provider adds the node
// s1 from a file of its own. No mode and no port are set here, so values seen for them come from a
// patch or a default.
constexpr const char* kProfile = R"(proxies:
  - {name: "节点 1", type: socks5, server: 127.0.0.1, port: 1080, udp: true}
  - {name: web, type: http, server: 127.0.0.1, port: 8080}
  - {name: vm, type: vmess, server: 127.0.0.1, port: 443, uuid: 0d1e}
proxy-providers:
  sub: {type: file, path: ./sub.yaml}
proxy-groups:
  - {name: Proxy, type: select, proxies: ["节点 1", web, vm, DIRECT]}
  - {name: Auto, type: url-test, proxies: ["节点 1", web], url: "http://probe.test/"}
  - {name: Chain, type: relay, proxies: ["节点 1", web]}
  - {name: Subs, type: load-balance, proxies: [web], use: [sub]}
rules:
  - DOMAIN,blocked.test,REJECT
  - MATCH,Proxy
)";

// Each test gets a new fixture, so the core starts uninitialised with an empty log and no delay
// history. The model's clock stands still, while the connection registry reads a steady clock that
// tests move by hand; no test has to wait for real time.
class ActionHandlerTest : public ::testing::Test {
protected:
    ActionHandlerTest()
        : m_home(fs::temp_directory_path() / ("standin-handler-" + randomId())),
          m_model([] { return TimePoint(std::chrono::seconds(1'700'000'000)); }),
          m_connections([this] { return m_steadyNow; }),
          m_log([this](const std::string& event) { m_events.push_back(nlohmann::json::parse(event)); }),
          m_handler(m_model, m_connections, m_log, m_services)
    {
        // The home folder must hold the profile and its provider file before a test applies it,
        // since a full apply reads both from disk.
        fs::create_directories(m_home / "profiles" / "providers" / "p1");
        write("profiles/p1.yaml", kProfile);
        write("profiles/providers/p1/sub.yaml",
            "proxies:\n  - {name: s1, type: socks5, server: 127.0.0.1, port: 1081}\n");
    }
    ~ActionHandlerTest() override
    {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    void write(const std::string& relative, const std::string& text)
    {
        // Creates the folders on the way, so a test can add a profile or a provider list in a new
        // place. The temporary stream closes at the end of its statement, so the text is on disk
        // before the next step reads it.
        fs::create_directories((m_home / relative).parent_path());
        std::ofstream(m_home / relative) << text;
    }

    // Sends a request whose reply may come later; returns the reply given at once, if any.
    std::optional<nlohmann::ordered_json> send(const std::string& method, const nlohmann::json& data,
        const std::string& id)
    {
        // The data goes in just as given. Methods that take parameters expect them as JSON text
        // inside the request, so callers dump their object first, and a test of bad input can pass
        // another kind.
        nlohmann::ordered_json request = {{"method", method}, {"data", data}, {"default-value", ""}, {"id", id}};
        return m_handler.handle(request.dump(), [this](const nlohmann::ordered_json& late) { m_late.push_back(late); });
    }

    // Builds the parameters of a configuration update. The patch flag chooses between reading the
    // profile file and laying the patch over the profile already loaded. The test address is the
    // one used by url-test groups without an address of their own.
    static nlohmann::json updateParams(const std::string& profile, nlohmann::json patch = nlohmann::json::object(),
        bool isPatch = false, nlohmann::json selected = nlohmann::json::object(),
        const std::string& testUrl = "http://t.test/")
    {
        return {{"profile-id", profile}, {"config", patch},
            {"params",
                {{"is-patch", isPatch}, {"selected-map", selected}, {"override-dns", false}, {"test-url", testUrl}}}};
    }

    // The log lines of one level that reached the application (with the log stream on).
    std::vector<std::string> logs(const std::string& level) const
    {
        std::vector<std::string> lines;
        for (const auto& event : m_events) {
            // The type is compared first because some events carry a plain text as data, such as
            // the name in a loaded event, and looking up a key in a text throws.
            if (event["type"] == "log" && event["data"]["LogLevel"] == level)
                lines.push_back(event["data"]["Payload"].get<std::string>());
        }
        return lines;
    }

    // Sends one request and returns its reply's data.
    nlohmann::json call(const std::string& method, const nlohmann::json& data = nullptr)
    {
        nlohmann::ordered_json request = {{"method", method}, {"data", data}, {"default-value", ""},
            {"id", method + "#1"}};
        // For requests that must be answered before the handler returns. A late answer still lands
        // in the list, but the missing immediate reply fails the test. The id is made from the
        // method name, and both have to come back unchanged.
        auto reply =
            m_handler.handle(request.dump(), [this](const nlohmann::ordered_json& late) { m_late.push_back(late); });
        EXPECT_TRUE(reply.has_value()) << method;
        // A missing reply has already been noted as a failure; returning null avoids reading an
        // empty optional. The fatal assertions of the test library cannot be used here, as they
        // need a function that returns nothing.
        if (!reply)
            return nullptr;
        EXPECT_EQ((*reply)["method"], method);
        EXPECT_EQ((*reply)["id"], method + "#1");
        return (*reply)["data"];
    }

    // A full apply: reads the profile file and returns the error text, empty on success. It goes
    // through the immediate path, so it does not suit profiles whose providers have to be
    // downloaded first.
    std::string apply(nlohmann::json patch = nlohmann::json::object(),
        nlohmann::json selected = nlohmann::json::object(), const std::string& profile = "p1")
    {
        return call("updateConfig", updateParams(profile, patch, false, selected).dump()).get<std::string>();
    }

    // A patch apply: the same request with the patch flag set, which changes settings without
    // loading the profile named in it.
    std::string applyPatch(nlohmann::json patch, const std::string& profile = "p1")
    {
        return call("updateConfig", updateParams(profile, patch, true).dump()).get<std::string>();
    }

    // The reply's data is itself JSON text, so it is parsed a second time to get the object keyed
    // by proxy name.
    nlohmann::json proxies() { return nlohmann::json::parse(call("getProxies").get<std::string>()); }

    // Members are built in this order, which the constructor relies on: the steady clock's value
    // comes before the registry that reads it, the event list before the log that appends to it,
    // and the model, registry, log and services before the handler that works with them.
    fs::path m_home;
    std::chrono::steady_clock::time_point m_steadyNow{std::chrono::hours(1)};
    CoreModel m_model;
    ConnectionRegistry m_connections;
    std::vector<nlohmann::json> m_events;
    CoreLog m_log;
    FakeServices m_services;
    ActionHandler m_handler;
    std::vector<nlohmann::ordered_json> m_late;
};

TEST_F(ActionHandlerTest, SimpleMethodsAnswerWithTheirKinds)
{
    struct Case {
        const char* method;
        nlohmann::json data;
        nlohmann::json expected;
    };
    // One handler serves the rows in order, so state carries over from row to row. Calling
    // initClash with null or an empty text is refused. Closing every connection succeeds with none
    // open, while closing one unknown id gives false. The traffic rows compare exact text, so the
    // order of the keys counts.
    const Case beforeInit[] = {
        {"getIsInit", nullptr, false},
        {"updateConfig", R"({"profile-id":"p1"})", "the core is not initialised"},
        {"initClash", nullptr, false},
        {"initClash", "", false},
        {"validateConfig", nlohmann::json::object(), "validateConfig needs a text as data"},
        {"validateConfig", "proxies: [", "line 1: end of sequence flow not found"},
        {"validateConfig", "mode: rule\n", ""},
        {"forceGc", nullptr, true},
        {"setState", "not json", false},
        {"setState", R"({"only-statistics-proxy":true,"current-profile-name":"Home"})", true},
        {"startLog", nullptr, true},
        {"stopLog", nullptr, true},
        {"resetTraffic", nullptr, true},
        {"closeConnections", nullptr, true},
        {"closeConnection", "no-such-id", false},
        {"getTraffic", nullptr, R"({"down":0,"up":0})"},
        {"getTotalTraffic", nullptr, R"({"down":0,"up":0})"},
        {"getConnections", nullptr, R"({"connections":[],"downloadTotal":0,"uploadTotal":0})"},
        {"getExternalProviders", nullptr, "[]"},
        {"getExternalProvider", "none", ""},
        {"getCountryCode", nullptr, "the stand-in core does not serve getCountryCode"},
    };
    for (const auto& c : beforeInit)
        EXPECT_EQ(call(c.method, c.data), c.expected) << c.method << " " << c.data;
    // The malformed state was refused and the later one stored, so the name comes from the row
    // that answered true.
    EXPECT_EQ(m_model.appState()["current-profile-name"], "Home");

    EXPECT_EQ(call("initClash", m_home.string()), true);
    EXPECT_EQ(call("getIsInit"), true);
}

TEST_F(ActionHandlerTest, MalformedLinesAreOnlyWarnedAboutAndUnknownMethodsGetAnErrorReply)
{
    // Warnings reach the event list only while the log stream is on. The list is then cleared so
    // that the counts below belong to the malformed lines.
    ASSERT_EQ(call("startLog"), true);
    m_events.clear();
    // No error event: the application would show it as a message to the user.
    for (const char* line : {"{not json", "[1,2]", R"({"data":null,"id":"x#1"})", R"({"method":7,"id":"x#2"})"})
        EXPECT_FALSE(m_handler.handle(line, {})) << line;
    EXPECT_EQ(logs("warning").size(), 4u);
    EXPECT_TRUE(logs("error").empty());

    auto reply = m_handler.handle(R"({"method":"teleport","data":null,"id":"t#1"})", {});
    ASSERT_TRUE(reply);
    // A known line format with an unknown method still has an id to answer to, so the caller gets
    // an error instead of waiting. The comparison is between ordered objects, so the keys must
    // come as method, data, id, and the request's default value is not echoed.
    EXPECT_EQ(*reply,
        nlohmann::ordered_json::parse(R"({"method":"teleport","data":"unknown method teleport","id":"t#1"})"));
    EXPECT_TRUE(logs("error").empty());
}

TEST_F(ActionHandlerTest, DelayRequestsThatCannotBeReadGetAnErrorReplyAtOnce)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    // The rows go from the outside in: data that is not a text, a text that is not a JSON object,
    // then single fields of the wrong kind. A timeout is not converted: the text "5000" is refused
    // just as true is.
    const struct {
        nlohmann::json data;
        const char* error;
    } cases[] = {
        {nullptr, "asyncTestDelay needs a text as data"},
        {nlohmann::json::object(), "asyncTestDelay needs a text as data"},
        {"not json", "the delay request is not a JSON object"},
        {"[\"web\"]", "the delay request is not a JSON object"},
        {R"({"proxy-name":"web","timeout":"5000","test-url":"http://t.test/"})",
            "the delay request's timeout must be a number"},
        {R"({"proxy-name":"web","timeout":true,"test-url":"http://t.test/"})",
            "the delay request's timeout must be a number"},
        {R"({"proxy-name":7,"timeout":5000,"test-url":"http://t.test/"})",
            "the delay request's proxy-name must be a text"},
        {R"({"proxy-name":"web","timeout":5000,"test-url":{}})", "the delay request's test-url must be a text"},
    };
    for (const auto& c : cases) {
        auto reply = send("asyncTestDelay", c.data, "d#1");
        ASSERT_TRUE(reply) << c.data;
        EXPECT_EQ((*reply)["data"], c.error) << c.data;
        EXPECT_EQ((*reply)["id"], "d#1");
    }
    // A refused request must neither start a measurement nor send a second reply later.
    EXPECT_EQ(m_services.delayTests, 0);
    EXPECT_TRUE(m_late.empty());
}

TEST_F(ActionHandlerTest, UpdateConfigRefusesBadInputAndKeepsTheRunningConfiguration)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    write("profiles/broken.yaml", "proxies:\n  - {name: a, type: socks5}\n");
    // Seen from this profile's own provider folder, the path leads to p1's sub.yaml, which the
    // fixture really wrote. The refusal therefore has to come from the check of the path and not
    // from a file that cannot be found.
    write("profiles/escape.yaml", "proxy-providers:\n  x: {type: file, path: ../p1/sub.yaml}\n");
    write("profiles/absolute.yaml", "proxy-providers:\n  x: {type: file, path: /etc/passwd}\n");
    // The byte e9 opens a three-byte sequence in UTF-8, but a comma follows it, so the text cannot
    // be decoded.
    write("profiles/latin1.yaml", "proxies:\n  - {name: caf\xe9, type: socks5, server: 127.0.0.1, port: 1}\n");
    struct Case {
        const char* profile;
        const char* expectedStart;
    };
    const Case cases[] = {
        {"../p1", "the profile id \"../p1\" is not valid"},
        {"missing", "the profile file "},
        {"broken", "line 2: proxy \"a\" has no server"},
        {"escape", "line 2: provider \"x\": the path \"../p1/sub.yaml\" leaves the profile's provider folder"},
        {"absolute", "line 2: provider \"x\": the path \"/etc/passwd\" leaves the profile's provider folder"},
        {"latin1", "line 2: the text is not valid UTF-8"},
    };
    // Compares only the beginning, because the rest of a message may vary; the one for the missing
    // profile, for instance, goes on after "the profile file ".
    for (const auto& c : cases)
        EXPECT_TRUE(apply({}, {}, c.profile).starts_with(c.expectedStart)) << c.profile;
    EXPECT_TRUE(apply({{"mixed-port", "abc"}}).starts_with("the settings patch is malformed"));
    EXPECT_EQ(call("updateConfig", "[]"), "the update parameters is not a JSON object");
    EXPECT_TRUE(proxies().contains("Proxy")) << "a failed apply leaves the running profile";
}

TEST_F(ActionHandlerTest, ProxiesReportGroupsNodesAndTheSynthesisedGlobal)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    // The selection for Gone names no group of the profile, and the apply still succeeds:
    // selections that no longer fit are not an error.
    ASSERT_EQ(apply({}, {{"Proxy", "web"}, {"Auto", "web"}, {"Gone", "x"}}), "");
    auto all = proxies();
    EXPECT_EQ(all["GLOBAL"]["type"], "Selector");
    EXPECT_EQ(all["GLOBAL"]["now"], "DIRECT") << "the added GLOBAL group starts on DIRECT";
    // The order is part of the check: the groups as the file lists them, then DIRECT and REJECT,
    // then the profile's nodes, and the provider's node last. PASS is reported as a proxy below
    // but is no member here.
    EXPECT_EQ(all["GLOBAL"]["all"],
        nlohmann::json({"Proxy", "Auto", "Chain", "Subs", "DIRECT", "REJECT", "节点 1", "web", "vm", "s1"}));
    EXPECT_EQ(all["Proxy"]["type"], "Selector");
    EXPECT_EQ(all["Proxy"]["now"], "web") << "the selected map is applied";
    EXPECT_EQ(all["Auto"]["type"], "URLTest");
    // No member has been measured yet, so the group stands on its first one, although the selected
    // map asked for web.
    EXPECT_EQ(all["Auto"]["now"], "节点 1") << "the selected map does not steer url-test groups";
    EXPECT_EQ(all["Auto"]["testUrl"], "http://probe.test/");
    EXPECT_EQ(all["Chain"]["type"], "Relay");
    EXPECT_EQ(all["Subs"]["type"], "LoadBalance");
    // Members named in the group come first, followed by the nodes of the providers it uses.
    EXPECT_EQ(all["Subs"]["all"], nlohmann::json({"web", "s1"}));
    EXPECT_EQ(all["节点 1"]["type"], "Socks5");
    EXPECT_EQ(all["节点 1"]["udp"], true);
    EXPECT_EQ(all["vm"]["type"], "Vmess");
    EXPECT_EQ(all["DIRECT"]["type"], "Direct");
    EXPECT_EQ(all["PASS"]["type"], "Pass");
    EXPECT_EQ(all["web"]["history"], nlohmann::json::array());

    auto providers = nlohmann::json::parse(call("getExternalProviders").get<std::string>());
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]["name"], "sub");
    EXPECT_EQ(providers[0]["count"], 1);
    EXPECT_EQ(providers[0]["vehicle-type"], "File");
    EXPECT_EQ(nlohmann::json::parse(call("getExternalProvider", "sub").get<std::string>())["type"], "Proxy");
    // The application is told by an event that a provider has been read, with the provider's name
    // as plain text data.
    bool loaded = std::any_of(m_events.begin(), m_events.end(),
        [](const auto& e) { return e["type"] == "loaded" && e["data"] == "sub"; });
    EXPECT_TRUE(loaded);

    // A profile's own GLOBAL group is reported as it is and starts on its first member.
    write("profiles/own.yaml",
        "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
        "proxy-groups:\n  - {name: GLOBAL, type: select, proxies: [a, DIRECT]}\n");
    ASSERT_EQ(apply({}, {}, "own"), "");
    all = proxies();
    EXPECT_EQ(all["GLOBAL"]["all"], nlohmann::json({"a", "DIRECT"}));
    EXPECT_EQ(all["GLOBAL"]["now"], "a");
}

TEST_F(ActionHandlerTest, ChangeProxyOnlySteersSelectors)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    struct Case {
        const char* group;
        const char* proxy;
        const char* expected;
    };
    // A selector may be set to a node the core cannot speak, such as vm, and GLOBAL may point at
    // another group. The node s1 exists in the loaded configuration, but it belongs to Subs and
    // not to Proxy, so choosing it there is refused.
    const Case cases[] = {
        {"Proxy", "vm", ""},
        {"GLOBAL", "Auto", ""},
        {"Auto", "web", "proxy group \"Auto\" is not a selector"},
        {"Nowhere", "web", "no proxy group named \"Nowhere\""},
        {"Proxy", "s1", "proxy group \"Proxy\" has no member \"s1\""},
    };
    for (const auto& c : cases) {
        nlohmann::json params = {{"group-name", c.group}, {"proxy-name", c.proxy}};
        EXPECT_EQ(call("changeProxy", params.dump()), c.expected) << c.group << "/" << c.proxy;
    }
    // The refused change to s1 came after the accepted one to vm, so finding vm here shows that a
    // refusal leaves the selection alone.
    auto all = proxies();
    EXPECT_EQ(all["Proxy"]["now"], "vm");
    EXPECT_EQ(all["GLOBAL"]["now"], "Auto");
    EXPECT_EQ(call("changeProxy", "{"), "the proxy change is not a JSON object");
}

TEST_F(ActionHandlerTest, RoutesFollowModeRulesAndSelections)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply({}, {{"Proxy", "web"}}), "");
    auto viaProxy = m_model.route("Proxy");
    EXPECT_EQ(viaProxy.kind, Route::Kind::proxy);
    // The chain runs from the node that carries the traffic outwards to the group the lookup began
    // with.
    EXPECT_EQ(viaProxy.chains, (std::vector<std::string>{"web", "Proxy"}));
    auto chain = m_model.route("Chain");
    // A relay group gives one hop per member in the listed order, so traffic passes through the
    // first node on its way to the second.
    ASSERT_EQ(chain.hops.size(), 2u);
    EXPECT_EQ(chain.hops[0].name, "节点 1");
    EXPECT_EQ(chain.hops[1].name, "web");
    auto unsupported = m_model.route("vm");
    EXPECT_EQ(unsupported.kind, Route::Kind::unsupported);
    EXPECT_EQ(unsupported.error, "the stand-in core cannot speak vmess (node \"vm\")");
    EXPECT_EQ(m_model.route("REJECT").kind, Route::Kind::reject);

    // In direct mode the selection in Proxy has no influence. In global mode the route follows the
    // GLOBAL group; selecting vm there makes this visible, since it is the choice that leads to an
    // unsupported route.
    ASSERT_EQ(apply({{"mode", "direct"}}, {{"Proxy", "web"}}), "");
    EXPECT_EQ(m_model.routeForMode("any.test", nullptr).kind, Route::Kind::direct);
    ASSERT_EQ(apply({{"mode", "global"}}, {{"GLOBAL", "vm"}}), "");
    EXPECT_EQ(m_model.routeForMode("any.test", nullptr).kind, Route::Kind::unsupported);
}

TEST_F(ActionHandlerTest, DelayTestAnswersLaterRecordsHistoryAndUpdatesUrlTestGroups)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    nlohmann::ordered_json request = {{"method", "asyncTestDelay"},
        {"data", R"({"proxy-name":"web","timeout":1500,"test-url":"http://probe.test/"})"}, {"default-value", ""},
        {"id", "d#1"}};
    // No immediate reply: the handler has passed the test on to the services and waits for their
    // callback, which the fake is holding.
    EXPECT_FALSE(m_handler.handle(request.dump(), [this](const auto& late) { m_late.push_back(late); }));
    ASSERT_TRUE(m_services.pendingDelay);
    EXPECT_EQ(m_services.testedTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(m_services.testedRoute.hops.at(0).name, "web");
    // Completes the measurement with 42 ms. In this one call the handler sends the late reply,
    // emits a delay event and records the result, so Auto leaves its untested first member for
    // web, the one member with an answer.
    m_services.pendingDelay(42, {});
    ASSERT_EQ(m_late.size(), 1u);
    EXPECT_EQ(m_late[0]["id"], "d#1");
    EXPECT_EQ(nlohmann::json::parse(m_late[0]["data"].get<std::string>()),
        nlohmann::json({{"name", "web"}, {"url", "http://probe.test/"}, {"value", 42}}));
    EXPECT_EQ(m_events.back()["type"], "delay");
    EXPECT_EQ(proxies()["Auto"]["now"], "web") << "url-test picks the fastest measured member";
    EXPECT_EQ(proxies()["web"]["history"][0]["delay"], 42);

    // A node that refuses everything, and one the stand-in cannot speak, fail at once without
    // a measurement: a bare connection to the server would be no delay of the node.
    for (const char* node : {"REJECT", "vm"}) {
        nlohmann::json data = {{"proxy-name", node}, {"timeout", 5000}, {"test-url", "http://t.test/"}};
        // The failure still arrives through the late callback, though before the handler returns,
        // so the immediate reply is empty and the last entry of the list is already the answer.
        // The value -1 marks a failed test.
        EXPECT_FALSE(send("asyncTestDelay", data.dump(), "d#2")) << node;
        EXPECT_EQ(nlohmann::json::parse(m_late.back()["data"].get<std::string>())["value"], -1) << node;
    }
    EXPECT_EQ(m_late.size(), 3u);
    // Three replies but one measurement: REJECT and vm never reached the services.
    EXPECT_EQ(m_services.delayTests, 1);
}

// A url-test group after a series of delay results, each for one member and test address.
struct UrlTestCase {
    const char* name;
    std::vector<std::tuple<const char*, const char*, int>> results;  // node, address, delay (0: failed)
    const char* expected;
};

TEST_F(ActionHandlerTest, UrlTestGroupsMoveOnlyToNodesThatAnswered)
{
    write("profiles/auto.yaml",
        "proxies:\n"
        "  - {name: dead, type: socks5, server: 127.0.0.1, port: 1}\n"
        "  - {name: a, type: socks5, server: 127.0.0.1, port: 2}\n"
        "  - {name: b, type: socks5, server: 127.0.0.1, port: 3}\n"
        "proxy-groups:\n"
        "  - {name: Auto, type: url-test, proxies: [dead, a, b], url: \"http://group.test/\"}\n"
        "  - {name: Plain, type: url-test, proxies: [dead, a, b]}\n");
    const char* group = "http://group.test/";
    const char* other = "http://other.test/";
    // With no results the first member is used, even though it is dead. In aLiveMemberTakesOver, a
    // leads with 40 until its last test fails, and b takes over with 90. In the row where all
    // failed, b had answered in 50 and a in 70, so b stays the choice after both fail. A result
    // for another address neither promotes b with its 10 nor counts as a failure of a.
    const UrlTestCase cases[] = {
        {"untested", {}, "dead"},
        {"fastest", {{"a", group, 80}, {"b", group, 40}}, "b"},
        {"aFailedTestOfTheChoiceKeepsIt", {{"a", group, 80}, {"a", group, 0}}, "a"},
        {"aFailedTestOfAnotherMemberKeepsTheChoice", {{"a", group, 80}, {"b", group, 0}}, "a"},
        {"aLiveMemberTakesOver", {{"a", group, 40}, {"b", group, 90}, {"a", group, 0}}, "b"},
        {"allFailedAfterAnswersKeepsTheFastestThatAnswered",
            {{"a", group, 70}, {"b", group, 50}, {"b", group, 0}, {"a", group, 0}}, "b"},
        {"otherAddressesDoNotCount", {{"a", group, 80}, {"b", other, 10}, {"a", other, 0}}, "a"},
    };
    ASSERT_EQ(call("initClash", m_home.string()), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(apply({}, {}, "p1"), "");  // another profile clears the history
        ASSERT_EQ(apply({}, {}, "auto"), "");
        for (const auto& [node, url, delay] : c.results)
            m_model.recordDelay(node, url, delay);
        EXPECT_EQ(proxies()["Auto"]["now"], c.expected);
    }
    // A group without an address of its own measures with the applied test address.
    ASSERT_EQ(apply({}, {}, "auto"), "");
    m_model.recordDelay("b", "http://t.test/", 30);
    m_model.recordDelay("a", group, 10);
    EXPECT_EQ(proxies()["Plain"]["now"], "b");
}

TEST_F(ActionHandlerTest, DelayHistoryBelongsToTheAppliedProfile)
{
    write("profiles/p2.yaml", "proxies:\n  - {name: web, type: http, server: 127.0.0.1, port: 8081}\n");
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    m_model.recordDelay("web", "http://t.test/", 42);
    ASSERT_EQ(apply({{"mode", "global"}}), "") << "the same profile again";
    EXPECT_EQ(proxies()["web"]["history"].size(), 1u);
    ASSERT_EQ(applyPatch({{"mode", "rule"}}), "");
    EXPECT_EQ(proxies()["web"]["history"].size(), 1u);
    // Both profiles have a node called web, on ports 8080 and 8081. Keeping the history by name
    // alone would show the old server's 42 ms for the new one, so a change of profile has to drop
    // it.
    ASSERT_EQ(apply({}, {}, "p2"), "");
    EXPECT_EQ(proxies()["web"]["history"], nlohmann::json::array()) << "another profile's web is another server";
    // A node without any results is reported as alive; it takes a failed test to say otherwise.
    EXPECT_EQ(proxies()["web"]["alive"], true);
}

TEST_F(ActionHandlerTest, PatchAppliesOnlyThePatchWithoutReadingTheProfileAgain)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply({{"mixed-port", 7890}}, {{"Proxy", "web"}}), "");
    // The file on disk now differs from the loaded profile, so the node names seen later tell
    // which of the two an apply has used: web for the loaded one, fresh for the file.
    write("profiles/p1.yaml", "proxies:\n  - {name: fresh, type: socks5, server: 127.0.0.1, port: 1}\n");
    write("profiles/other.yaml", "mode: direct\n");

    ASSERT_EQ(applyPatch({{"mixed-port", 7891}, {"mode", "global"}, {"rule", {"DOMAIN,patched.test,REJECT"}}}), "");
    EXPECT_EQ(m_model.config().settings.mixedPort, 7891);
    EXPECT_EQ(m_model.config().settings.mode, "global");
    // The rule from the patch comes ahead of the profile's own first rule, which would otherwise
    // be DOMAIN,blocked.test,REJECT.
    EXPECT_EQ(m_model.config().rules.front().text(), "DOMAIN,patched.test,REJECT");
    auto all = proxies();
    EXPECT_TRUE(all.contains("web")) << "the profile file was not read again";
    EXPECT_FALSE(all.contains("fresh"));
    EXPECT_EQ(all["Proxy"]["now"], "web") << "the selections stay";
    EXPECT_TRUE(all.contains("s1")) << "provider nodes stay";

    // A second patch is laid over the profile, not over the first patch.
    ASSERT_EQ(applyPatch({{"mode", "rule"}}), "");
    EXPECT_EQ(m_model.config().rules.front().text(), "DOMAIN,blocked.test,REJECT");
    // Neither 7891 from the first patch nor 7890 from the full apply remains. Each patch starts
    // again from the profile as it was read, so a caller has to send every setting it wants to
    // keep.
    EXPECT_EQ(m_model.config().settings.mixedPort, 0) << "the profile sets no port";
    // The profile id of a patch does not load that profile either.
    ASSERT_EQ(applyPatch({}, "other"), "");
    // The file other.yaml says direct, so the mode would change if the patch had loaded it.
    EXPECT_EQ(m_model.config().settings.mode, "rule");
    EXPECT_TRUE(proxies().contains("web"));

    ASSERT_EQ(apply(), "");
    EXPECT_TRUE(proxies().contains("fresh")) << "a full apply reads the file";
}

TEST_F(ActionHandlerTest, ProviderFilesLiveInTheProfilesOwnFolder)
{
    // Three ways to find a provider's file: first names a path below the provider folder, second
    // has none and uses its own name, and the third has a name with a slash, which cannot serve as
    // a file name. The filter ignores case and keeps names starting with hk, so HK 1 and hk 2 stay
    // and us 1 is dropped.
    write("profiles/prov.yaml",
        "proxies:\n  - {name: own, type: socks5, server: 127.0.0.1, port: 1}\n"
        "proxy-providers:\n"
        "  first: {type: file, path: ./lists/first.yaml, filter: \"(?i)^hk\"}\n"
        "  second: {type: file}\n"
        "  \"far/away\": {type: http, url: \"https://sub.example/list\"}\n"
        "proxy-groups:\n  - {name: All, type: select, use: [first, second, \"far/away\"]}\n");
    write("profiles/providers/prov/lists/first.yaml",
        "proxies:\n"
        "  - {name: HK 1, type: socks5, server: 127.0.0.1, port: 11}\n"
        "  - {name: us 1, type: socks5, server: 127.0.0.1, port: 12}\n"
        "  - {name: hk 2, type: socks5, server: 127.0.0.1, port: 13}\n");
    // Two of these names are taken: hk 2 by the first provider and own by the profile itself. Only
    // s2 is added, which is why this provider later counts 1 node and not 3.
    write("profiles/providers/prov/second.yaml",
        "proxies:\n"
        "  - {name: hk 2, type: socks5, server: 127.0.0.1, port: 21}\n"
        "  - {name: own, type: socks5, server: 127.0.0.1, port: 22}\n"
        "  - {name: s2, type: socks5, server: 127.0.0.1, port: 23}\n");
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(call("startLog"), true);
    ASSERT_EQ(apply({}, {}, "prov"), "") << "a node name used twice across providers does not fail the apply";

    EXPECT_EQ(proxies()["All"]["all"], nlohmann::json({"HK 1", "hk 2", "s2"}));
    // Port 13 is from the first provider's list and port 21 from the second's, so the port tells
    // which of the two nodes was kept.
    EXPECT_EQ(m_model.config().findProxy("hk 2")->port, 13) << "the first node of a name is kept";
    EXPECT_EQ(m_model.config().findProxy("own")->port, 1);
    EXPECT_EQ(logs("warning"),
        (std::vector<std::string>{"provider \"second\": the node name \"hk 2\" is taken already; the first one is kept",
            "provider \"second\": the node name \"own\" is taken already; the first one is kept",
            "provider \"far/away\" has no file yet and stays empty"}));
    EXPECT_TRUE(m_services.downloads.empty()) << "the stand-in fetches nothing from other machines";

    auto providers = nlohmann::json::parse(call("getExternalProviders").get<std::string>());
    ASSERT_EQ(providers.size(), 3u);
    const auto folder = m_home / "profiles" / "providers" / "prov";
    EXPECT_EQ(providers[0]["path"], (folder / "lists" / "first.yaml").string());
    EXPECT_EQ(providers[0]["count"], 2);
    EXPECT_EQ(providers[1]["path"], (folder / "second.yaml").string());
    EXPECT_EQ(providers[1]["count"], 1);
    EXPECT_EQ(providers[2]["count"], 0);
    EXPECT_EQ(providers[2]["vehicle-type"], "HTTP");
    // Usage figures come with a download, and this provider was never fetched, so the key is left
    // out instead of being reported with zeros.
    EXPECT_FALSE(providers[2].contains("subscription-info"));
    EXPECT_TRUE(providers[2]["path"].get<std::string>().starts_with((folder / "provider-").string()))
        << "a name that is no file name becomes one";
}

TEST_F(ActionHandlerTest, ProvidersServedFromThisMachineAreFetchedBeforeTheReply)
{
    // Both addresses point to this machine, one by number and one by name, and that is the
    // condition for fetching. The provider live has no file yet, while kept already has one under
    // its default name, so a failed download can be told apart from an empty provider.
    write("profiles/web.yaml",
        "proxy-providers:\n"
        "  live: {type: http, url: \"http://127.0.0.1:9/live?token=secret\", path: ./live.yaml}\n"
        "  kept: {type: http, url: \"http://localhost:9/kept?token=secret\"}\n"
        "proxy-groups:\n  - {name: Subs, type: select, use: [live, kept]}\n");
    write("profiles/providers/web/kept.yaml", "proxies:\n  - {name: old, type: socks5, server: 127.0.0.1, port: 2}\n");
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(call("startLog"), true);
    EXPECT_FALSE(send("updateConfig", updateParams("web").dump(), "u#1")) << "the reply waits for the downloads";
    EXPECT_FALSE(send("updateConfig", updateParams("web", {{"mode", "global"}}).dump(), "u#2"))
        << "the next apply waits its turn";
    // Two downloads for two requests: those of the second apply have not been asked for yet.
    // Running both at once would let them write the same provider files.
    ASSERT_EQ(m_services.downloads.size(), 2u);
    EXPECT_EQ(m_services.downloads[0].first, "http://127.0.0.1:9/live?token=secret");
    EXPECT_EQ(m_services.downloads[1].first, "http://localhost:9/kept?token=secret");

    HttpResponse fetched;
    fetched.status = 200;
    fetched.headers["subscription-userinfo"] = "upload=1; download=2; total=30; expire=1700000000";
    fetched.body = "proxies:\n  - {name: fresh, type: socks5, server: 127.0.0.1, port: 3}\n";
    m_services.downloads[0].second(fetched, {});
    // One provider is done, but the reply has to wait for the other as well.
    EXPECT_TRUE(m_late.empty());
    // Ends the first apply. A failed download does not fail it: the reply is an empty text, and
    // the provider goes on with the file it had.
    m_services.downloads[1].second(std::nullopt, "connection refused");
    ASSERT_EQ(m_late.size(), 1u);
    EXPECT_EQ(m_late[0]["id"], "u#1");
    EXPECT_EQ(m_late[0]["data"], "");

    std::ifstream written(m_home / "profiles" / "providers" / "web" / "live.yaml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), fetched.body);
    auto providers = nlohmann::json::parse(call("getExternalProviders").get<std::string>());
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0]["count"], 1);
    // The header's fields become numbers under capitalised keys, taken from the response headers
    // and not from the list itself.
    EXPECT_EQ(providers[0]["subscription-info"],
        nlohmann::json({{"Upload", 1}, {"Download", 2}, {"Total", 30}, {"Expire", 1700000000}}));
    EXPECT_EQ(providers[1]["count"], 1) << "a provider that cannot be fetched keeps its file";
    EXPECT_FALSE(providers[1].contains("subscription-info"));
    EXPECT_EQ(proxies()["Subs"]["all"], nlohmann::json({"fresh", "old"}));

    // The queued apply fetches again; a failed fetch keeps the file and its usage.
    ASSERT_EQ(m_services.downloads.size(), 4u);
    HttpResponse failed;
    failed.status = 500;
    // The queued apply asked for both providers again, so index 2 is live and index 3 is kept. The
    // status 500 gives live nothing to store: its file with one node and the total of 30 from the
    // earlier fetch both have to survive.
    m_services.downloads[2].second(failed, {});
    m_services.downloads[3].second(fetched, {});
    ASSERT_EQ(m_late.size(), 2u);
    EXPECT_EQ(m_late[1]["id"], "u#2");
    EXPECT_EQ(m_model.config().settings.mode, "global");
    providers = nlohmann::json::parse(call("getExternalProviders").get<std::string>());
    EXPECT_EQ(providers[0]["count"], 1);
    EXPECT_EQ(providers[0]["subscription-info"]["Total"], 30);

    auto warnings = logs("warning");
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "provider \"kept\" cannot be fetched: connection refused"),
        warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "provider \"live\" cannot be fetched: HTTP status 500"),
        warnings.end());
    // Looks through the whole event stream, not just the warnings, because the token is part of
    // both provider addresses and must not reach any message.
    for (const auto& event : m_events)
        EXPECT_EQ(event.dump().find("secret"), std::string::npos) << "the address's token stays out of the log";
}

TEST_F(ActionHandlerTest, ListenerFollowsTheAppliedPort)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    // Applying a port does not open the listener by itself; the first start is counted only after
    // startListener is called.
    ASSERT_EQ(apply({{"mixed-port", 7890}}), "");
    EXPECT_EQ(call("startListener"), true);
    EXPECT_EQ(m_services.starts, 1);
    ASSERT_EQ(apply({{"mixed-port", 7891}}), "");
    EXPECT_EQ(m_services.starts, 2) << "a changed port reopens a running listener";
    ASSERT_EQ(apply({{"mixed-port", 7891}}), "");
    EXPECT_EQ(m_services.starts, 2);
    // Port 0 turns the listener off; the next port turns it on again.
    m_services.listening = false;
    // The flag was cleared by hand, yet a changed port still leads to a start. The handler
    // therefore has to remember that listening was asked for and cannot go by whether the listener
    // is open, or a listener turned off by port 0 would never come back.
    ASSERT_EQ(applyPatch({{"mixed-port", 0}}), "");
    EXPECT_EQ(m_services.starts, 3);
    ASSERT_EQ(applyPatch({{"mixed-port", 7892}}), "");
    EXPECT_EQ(m_services.starts, 4);
    m_services.listenError = "port taken";
    // This attempt fails but is counted, which makes it the fifth start.
    EXPECT_EQ(applyPatch({{"mixed-port", 7893}}), "port taken") << "a failed move is the apply's error";
    m_services.listenError.clear();

    EXPECT_EQ(call("stopListener"), true);
    // After an explicit stop the port may change without a start, so the count stays at the 5
    // reached by the failed attempt.
    ASSERT_EQ(apply({{"mixed-port", 7894}}), "");
    EXPECT_EQ(m_services.starts, 5) << "a stopped listener stays stopped";
    m_services.listenError = "port taken";
    EXPECT_EQ(call("startListener"), false);
}

// Reads in binary mode, so the bytes compare exactly. A file that cannot be opened gives an empty
// text, the same as an empty file.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ActionHandlerTest, GeoDataIsDownloadedFromItsAddressAndPutInPlaceOnlyWhenSound)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply({{"geox-url",
                  {{"geoip", "http://127.0.0.1:1/GeoIP.dat?token=t"}, {"geosite", "https://geo.test/GeoSite.dat"},
                      {"mmdb", "http://127.0.0.1:1/country.mmdb"}, {"asn", "http://127.0.0.1:1/asn.mmdb"}}}}),
        "");
    using Answer = std::pair<std::optional<HttpResponse>, std::string>;
    // Builds an answer that did arrive, with a status and a body but no headers. A download that
    // never got a response is written as an empty optional with an error text instead.
    auto page = [](int status, std::string body) {
        return Answer{HttpResponse{status, {}, std::move(body)}, ""};
    };
    const struct {
        const char* name;
        const char* type;
        const char* file;
        const char* url;
        Answer answer;
        std::string expected;
    } cases[] = {
        {"soundNetworks", "GeoIp", "GeoIP.dat", "http://127.0.0.1:1/GeoIP.dat?token=t",
            page(200, testing::sampleGeoData("GeoIp")), ""},
        {"soundDomainsOverHttps", "GeoSite", "GeoSite.dat", "https://geo.test/GeoSite.dat",
            page(200, testing::sampleGeoData("GeoSite")), ""},
        {"errorPage", "MMDB", "geoip.metadb", "http://127.0.0.1:1/country.mmdb", page(200, "<html>moved</html>"),
            "geoip.metadb was not updated: it is no MaxMind DB file"},
        {"notFound", "ASN", "ASN.mmdb", "http://127.0.0.1:1/asn.mmdb", page(404, testing::sampleGeoData("ASN")),
            "cannot download ASN.mmdb: HTTP status 404"},
        {"refused", "ASN", "ASN.mmdb", "http://127.0.0.1:1/asn.mmdb", Answer{std::nullopt, "connection refused"},
            "cannot download ASN.mmdb: connection refused"},
    };
    // Success needs both a good status and sound content. The error page comes with status 200 and
    // fails on its content, while the 404 carries a sound sample and fails on its status. Unlike
    // provider lists, geo data is also fetched from other machines, as the GeoSite row shows.
    for (const auto& c : cases) {
        // The old content makes the outcome visible: it must be replaced by the body on success
        // and still be there after a failure. Clearing the two lists lets index 0 mean this row's
        // download and reply.
        write(c.file, "old");
        m_late.clear();
        m_services.downloads.clear();
        nlohmann::json params = {{"geo-type", c.type}, {"geo-name", c.file}};
        EXPECT_FALSE(send("updateGeoData", params.dump(), c.name)) << c.name << ": the reply waits for the download";
        ASSERT_EQ(m_services.downloads.size(), 1u) << c.name;
        EXPECT_EQ(m_services.downloads[0].first, c.url) << c.name;
        m_services.downloads[0].second(c.answer.first, c.answer.second);
        ASSERT_EQ(m_late.size(), 1u) << c.name;
        EXPECT_EQ(m_late[0]["method"], "updateGeoData") << c.name;
        EXPECT_EQ(m_late[0]["id"], c.name) << c.name;
        EXPECT_EQ(m_late[0]["data"], c.expected) << c.name;
        const std::string kept = readFile(m_home / c.file);
        if (c.expected.empty()) {
            EXPECT_EQ(kept, c.answer.first->body) << c.name;
        } else {
            EXPECT_EQ(kept, "old") << c.name << ": a failed update keeps the file";
        }
        // The name with .part must be gone after success and failure alike, so that no
        // half-finished download is left beside the real file.
        EXPECT_FALSE(fs::exists(m_home / (std::string(c.file) + ".part"))) << c.name;
    }
}

TEST_F(ActionHandlerTest, GeoDataRequestsThatCannotBeServedAnswerAtOnce)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    // One sound and one broken source in the home folder. They are addressed as a file URL and as
    // a bare path, and both forms are read directly, which lets the handler answer at once.
    write("source.dat", testing::sampleGeoData("GeoIp"));
    write("broken.dat", "geo");
    ASSERT_EQ(apply({{"geox-url",
                  {{"geoip", "file://" + (m_home / "source.dat").string()},
                      {"geosite", (m_home / "broken.dat").string()}, {"mmdb", "ftp://geo.test/x"}}}}),
        "");
    const struct {
        const char* type;
        const char* name;
        std::string expected;
    } cases[] = {
        {"GeoIp", "GeoIP.dat", ""},
        {"GeoSite", "GeoSite.dat", "GeoSite.dat was not updated: it is no list of codes"},
        {"MMDB", "geoip.metadb", "cannot download geoip.metadb: only http, https and local files are served"},
        {"GeoIp", "../GeoIP.dat", "the geo-data file name ../GeoIP.dat is not a plain file name"},
        {"Other", "x", "unknown geo-data type Other"},
    };
    // The local copy goes through the same content check as a download. A target name with a
    // folder in it is refused, since it would place the file outside the home folder.
    for (const auto& c : cases) {
        nlohmann::json params = {{"geo-type", c.type}, {"geo-name", c.name}};
        EXPECT_EQ(call("updateGeoData", params.dump()), c.expected) << c.type;
    }
    EXPECT_EQ(readFile(m_home / "GeoIP.dat"), testing::sampleGeoData("GeoIp"));
    // No GeoSite.dat existed before, so a refused source must not leave one behind.
    EXPECT_FALSE(fs::exists(m_home / "GeoSite.dat"));
    EXPECT_TRUE(m_services.downloads.empty());
}

TEST_F(ActionHandlerTest, TrafficOfTheLastSecondCountsOnlyProxiedBytesWhenAsked)
{
    using std::chrono::milliseconds;
    // This connection is kept out of the totals. Its 100 bytes must not appear in any figure
    // below, although it is still listed among the open connections.
    ConnectionEntry direct;
    direct.countedInTotals = false;
    auto entry = m_connections.add(direct);
    auto proxied = m_connections.add(ConnectionEntry{});
    m_steadyNow += milliseconds(200);
    m_connections.countUpload(*entry, 100);
    m_connections.countUpload(*proxied, 10);
    m_connections.countDownload(*proxied, 20);
    EXPECT_EQ(call("getTraffic"), R"({"down":0,"up":0})") << "the second is not over yet";
    // The clock is now 1100 ms past the start, so the first second is complete and reports the 20
    // and 10 counted at 200 ms. The 5 bytes that follow belong to the second one and show up only
    // after the next step, at 2100 ms.
    m_steadyNow += milliseconds(900);
    m_connections.countDownload(*proxied, 5);
    EXPECT_EQ(call("getTraffic"), R"({"down":20,"up":10})");
    EXPECT_EQ(call("getTraffic"), R"({"down":20,"up":10})") << "asking again gives the same second";
    m_steadyNow += milliseconds(1000);
    EXPECT_EQ(call("getTraffic"), R"({"down":5,"up":0})");
    // At 4100 ms the last complete second had no traffic. The 5 bytes from before must not linger
    // as the latest figure.
    m_steadyNow += milliseconds(2000);
    EXPECT_EQ(call("getTraffic"), R"({"down":0,"up":0})") << "an idle second";
    // The sum of the proxied bytes: 20 + 5 down and 10 up.
    EXPECT_EQ(call("getTotalTraffic"), R"({"down":25,"up":10})");
    auto connections = nlohmann::json::parse(call("getConnections").get<std::string>());
    EXPECT_EQ(connections["connections"].size(), 2u);
    bool closed = false;
    // The returned pointer is not kept; the registry holds the entry, and the callback is how a
    // close request reaches the owner of the connection.
    m_connections.add(ConnectionEntry{})->close = [&closed] {
        closed = true;
    };
    auto id = nlohmann::json::parse(call("getConnections").get<std::string>())["connections"];
    // The new connection's id was not saved, so it is found as the one that matches neither of the
    // other two.
    for (const auto& c : id) {
        if (c["id"] != entry->id && c["id"] != proxied->id) {
            EXPECT_EQ(call("closeConnection", c["id"]), true);
        }
    }
    EXPECT_TRUE(closed);
    // Leaves 7 bytes in a second that is over by the time of the reset. Without the reset they
    // would be reported as the latest second, so the zeros show that it clears this figure along
    // with the totals.
    m_connections.countDownload(*proxied, 7);
    m_steadyNow += milliseconds(1000);
    EXPECT_EQ(call("resetTraffic"), true);
    EXPECT_EQ(call("getTotalTraffic"), R"({"down":0,"up":0})");
    EXPECT_EQ(call("getTraffic"), R"({"down":0,"up":0})");
}

}  // namespace
}  // namespace veskar::standin
