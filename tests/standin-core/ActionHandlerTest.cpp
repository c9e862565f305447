#include "ActionHandler.h"

#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "CoreServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace veskar::standin {
namespace {

namespace fs = std::filesystem;

class FakeServices : public CoreServices {
public:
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
    void testDelay(const Route& route, const std::string&, std::chrono::milliseconds timeout,
        std::function<void(int, const std::string&)> done) override
    {
        testedRoute = route;
        testedTimeout = timeout;
        pendingDelay = std::move(done);
    }
    void shutdown() override { shutdownAsked = true; }

    bool listening = false;
    int starts = 0;
    std::string listenError;
    Route testedRoute;
    std::chrono::milliseconds testedTimeout {0};
    std::function<void(int, const std::string&)> pendingDelay;
    bool shutdownAsked = false;
};

constexpr const char* kProfile = R"(proxies:
  - {name: "节点 1", type: socks5, server: 127.0.0.1, port: 1080, udp: true}
  - {name: web, type: http, server: 127.0.0.1, port: 8080}
  - {name: vm, type: vmess, server: 127.0.0.1, port: 443}
proxy-providers:
  sub: {type: file, path: ./profiles/providers/p1/sub.yaml}
proxy-groups:
  - {name: Proxy, type: select, proxies: ["节点 1", web, vm, DIRECT]}
  - {name: Auto, type: url-test, proxies: ["节点 1", web], url: "http://probe.test/"}
  - {name: Chain, type: relay, proxies: ["节点 1", web]}
  - {name: Subs, type: load-balance, proxies: [web], use: [sub]}
rules:
  - DOMAIN,blocked.test,REJECT
  - MATCH,Proxy
)";

class ActionHandlerTest : public testing::Test {
protected:
    ActionHandlerTest()
        : m_home(fs::temp_directory_path() / ("standin-handler-" + randomId()))
        , m_model([] { return TimePoint(std::chrono::seconds(1'700'000'000)); })
        , m_log([this](const std::string& event) { m_events.push_back(nlohmann::json::parse(event)); })
        , m_handler(m_model, m_connections, m_log, m_services)
    {
        fs::create_directories(m_home / "profiles" / "providers" / "p1");
        write("profiles/p1.yaml", kProfile);
        write("profiles/providers/p1/sub.yaml", "proxies:\n  - {name: s1, type: socks5, server: 127.0.0.1, port: 1081}\n");
    }
    ~ActionHandlerTest() override
    {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    void write(const std::string& relative, const std::string& text)
    {
        std::ofstream(m_home / relative) << text;
    }

    // Sends one request and returns its reply's data.
    nlohmann::json call(const std::string& method, const nlohmann::json& data = nullptr)
    {
        nlohmann::ordered_json request = {{"method", method}, {"data", data}, {"default-value", ""},
            {"id", method + "#1"}};
        auto reply = m_handler.handle(request.dump(), [this](const nlohmann::ordered_json& late) { m_late.push_back(late); });
        EXPECT_TRUE(reply.has_value()) << method;
        if (!reply)
            return nullptr;
        EXPECT_EQ((*reply)["method"], method);
        EXPECT_EQ((*reply)["id"], method + "#1");
        return (*reply)["data"];
    }

    std::string apply(nlohmann::json patch = nlohmann::json::object(), nlohmann::json selected = nlohmann::json::object(),
        const std::string& profile = "p1")
    {
        nlohmann::json params = {{"profile-id", profile}, {"config", patch},
            {"params", {{"is-patch", false}, {"selected-map", selected}, {"override-dns", false}, {"test-url", "http://t.test/"}}}};
        return call("updateConfig", params.dump()).get<std::string>();
    }

    nlohmann::json proxies() { return nlohmann::json::parse(call("getProxies").get<std::string>()); }

    fs::path m_home;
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
    EXPECT_EQ(m_model.appState()["current-profile-name"], "Home");

    EXPECT_EQ(call("initClash", m_home.string()), true);
    EXPECT_EQ(call("getIsInit"), true);
}

TEST_F(ActionHandlerTest, BadLinesAndUnknownMethodsGetAnErrorReply)
{
    auto reply = m_handler.handle("{not json", {});
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["method"], "message");
    EXPECT_TRUE((*reply)["id"].is_null());
    auto event = nlohmann::json::parse((*reply)["data"].get<std::string>());
    EXPECT_EQ(event["type"], "log");
    EXPECT_EQ(event["data"]["LogLevel"], "error");

    reply = m_handler.handle(R"({"method":"teleport","data":null,"id":"t#1"})", {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, nlohmann::ordered_json::parse(R"({"method":"teleport","data":"unknown method teleport","id":"t#1"})"));
}

TEST_F(ActionHandlerTest, UpdateConfigRefusesBadInputAndKeepsTheRunningConfiguration)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    write("profiles/broken.yaml", "proxies:\n  - {name: a, type: socks5}\n");
    write("profiles/escape.yaml", "proxy-providers:\n  x: {type: file, path: ../../outside.yaml}\n");
    struct Case {
        const char* profile;
        const char* expectedStart;
    };
    const Case cases[] = {
        {"../p1", "the profile id \"../p1\" is not valid"},
        {"missing", "the profile file "},
        {"broken", "line 2: proxy \"a\" has no server"},
        {"escape", "the path \"../../outside.yaml\" leaves the core's home folder"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(apply({}, {}, c.profile).starts_with(c.expectedStart)) << c.profile;
    EXPECT_TRUE(apply({{"mixed-port", "abc"}}).starts_with("the settings patch is malformed"));
    EXPECT_EQ(call("updateConfig", "[]"), "the update parameters is not a JSON object");
    EXPECT_TRUE(proxies().contains("Proxy")) << "a failed apply leaves the running profile";
}

TEST_F(ActionHandlerTest, ProxiesReportGroupsNodesAndTheSynthesisedGlobal)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply({}, {{"Proxy", "web"}, {"Auto", "web"}, {"Gone", "x"}}), "");
    auto all = proxies();
    EXPECT_EQ(all["GLOBAL"]["type"], "Selector");
    EXPECT_EQ(all["GLOBAL"]["all"], nlohmann::json({"Proxy", "Auto", "Chain", "Subs", "DIRECT", "REJECT", "节点 1", "web", "vm", "s1"}));
    EXPECT_EQ(all["Proxy"]["type"], "Selector");
    EXPECT_EQ(all["Proxy"]["now"], "web") << "the selected map is applied";
    EXPECT_EQ(all["Auto"]["type"], "URLTest");
    EXPECT_EQ(all["Auto"]["now"], "节点 1") << "the selected map does not steer url-test groups";
    EXPECT_EQ(all["Auto"]["testUrl"], "http://probe.test/");
    EXPECT_EQ(all["Chain"]["type"], "Relay");
    EXPECT_EQ(all["Subs"]["type"], "LoadBalance");
    EXPECT_EQ(all["Subs"]["all"], nlohmann::json({"web", "s1"}));
    EXPECT_EQ(all["节点 1"]["type"], "Socks5");
    EXPECT_EQ(all["节点 1"]["udp"], true);
    EXPECT_EQ(all["vm"]["type"], "Vmess");
    EXPECT_EQ(all["DIRECT"]["type"], "Direct");
    EXPECT_EQ(all["web"]["history"], nlohmann::json::array());

    auto providers = nlohmann::json::parse(call("getExternalProviders").get<std::string>());
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]["name"], "sub");
    EXPECT_EQ(providers[0]["count"], 1);
    EXPECT_EQ(providers[0]["vehicle-type"], "File");
    EXPECT_EQ(nlohmann::json::parse(call("getExternalProvider", "sub").get<std::string>())["type"], "Proxy");
    bool loaded = std::any_of(m_events.begin(), m_events.end(),
        [](const auto& e) { return e["type"] == "loaded" && e["data"] == "sub"; });
    EXPECT_TRUE(loaded);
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
    EXPECT_EQ(viaProxy.kind, Route::Kind::Proxy);
    EXPECT_EQ(viaProxy.chains, (std::vector<std::string> {"web", "Proxy"}));
    auto chain = m_model.route("Chain");
    ASSERT_EQ(chain.hops.size(), 2u);
    EXPECT_EQ(chain.hops[0].name, "节点 1");
    EXPECT_EQ(chain.hops[1].name, "web");
    auto unsupported = m_model.route("vm");
    EXPECT_EQ(unsupported.kind, Route::Kind::Unsupported);
    EXPECT_EQ(unsupported.error, "the stand-in core cannot speak vmess (node \"vm\")");
    EXPECT_EQ(m_model.route("REJECT").kind, Route::Kind::Reject);

    ASSERT_EQ(apply({{"mode", "direct"}}, {{"Proxy", "web"}}), "");
    EXPECT_EQ(m_model.routeForMode("any.test", nullptr).kind, Route::Kind::Direct);
    ASSERT_EQ(apply({{"mode", "global"}}, {{"GLOBAL", "vm"}}), "");
    EXPECT_EQ(m_model.routeForMode("any.test", nullptr).kind, Route::Kind::Unsupported);
}

TEST_F(ActionHandlerTest, DelayTestAnswersLaterRecordsHistoryAndUpdatesUrlTestGroups)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    nlohmann::ordered_json request = {{"method", "asyncTestDelay"},
        {"data", R"({"proxy-name":"web","timeout":1500,"test-url":"http://t.test/"})"}, {"default-value", ""}, {"id", "d#1"}};
    EXPECT_FALSE(m_handler.handle(request.dump(), [this](const auto& late) { m_late.push_back(late); }));
    ASSERT_TRUE(m_services.pendingDelay);
    EXPECT_EQ(m_services.testedTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(m_services.testedRoute.hops.at(0).name, "web");
    m_services.pendingDelay(42, {});
    ASSERT_EQ(m_late.size(), 1u);
    EXPECT_EQ(m_late[0]["id"], "d#1");
    EXPECT_EQ(nlohmann::json::parse(m_late[0]["data"].get<std::string>()),
        nlohmann::json({{"name", "web"}, {"url", "http://t.test/"}, {"value", 42}}));
    EXPECT_EQ(m_events.back()["type"], "delay");
    EXPECT_EQ(proxies()["Auto"]["now"], "web") << "url-test picks the fastest measured member";
    EXPECT_EQ(proxies()["web"]["history"][0]["delay"], 42);

    // A node that refuses everything fails at once, without a measurement.
    request["data"] = R"({"proxy-name":"REJECT","timeout":5000,"test-url":"http://t.test/"})";
    EXPECT_FALSE(m_handler.handle(request.dump(), [this](const auto& late) { m_late.push_back(late); }));
    ASSERT_EQ(m_late.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(m_late[1]["data"].get<std::string>())["value"], -1);
}

TEST_F(ActionHandlerTest, ListenerFollowsTheAppliedPort)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    ASSERT_EQ(apply(), "");
    EXPECT_EQ(call("startListener"), true);
    EXPECT_EQ(m_services.starts, 1);
    ASSERT_EQ(apply({{"mixed-port", 7891}}), "");
    EXPECT_EQ(m_services.starts, 2) << "a changed port reopens a running listener";
    ASSERT_EQ(apply({{"mixed-port", 7891}}), "");
    EXPECT_EQ(m_services.starts, 2);
    EXPECT_EQ(call("stopListener"), true);
    m_services.listenError = "port taken";
    EXPECT_EQ(call("startListener"), false);
}

TEST_F(ActionHandlerTest, GeoDataComesOnlyFromLocalFiles)
{
    ASSERT_EQ(call("initClash", m_home.string()), true);
    write("source.dat", "geo");
    ASSERT_EQ(apply({{"geox-url", {{"geoip", "file://" + (m_home / "source.dat").string()}, {"mmdb", "https://geo.test/x"}}}}), "");
    struct Case {
        const char* type;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"GeoIp", "GeoIP.dat", ""},
        {"MMDB", "geoip.metadb", "the stand-in core is offline and cannot download https://geo.test/x"},
        {"GeoIp", "../GeoIP.dat", "the geo-data file name ../GeoIP.dat is not a plain file name"},
        {"Other", "x", "unknown geo-data type Other"},
    };
    for (const auto& c : cases) {
        nlohmann::json params = {{"geo-type", c.type}, {"geo-name", c.name}};
        EXPECT_EQ(call("updateGeoData", params.dump()), c.expected) << c.type;
    }
    std::ifstream copied(m_home / "GeoIP.dat");
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "geo");
}

TEST_F(ActionHandlerTest, TrafficCountsOnlyProxiedBytesWhenAsked)
{
    ConnectionEntry direct;
    direct.countedInTotals = false;
    auto entry = m_connections.add(direct);
    auto proxied = m_connections.add(ConnectionEntry {});
    m_connections.countUpload(*entry, 100);
    m_connections.countUpload(*proxied, 10);
    m_connections.countDownload(*proxied, 20);
    EXPECT_EQ(call("getTraffic"), R"({"down":20,"up":10})");
    EXPECT_EQ(call("getTraffic"), R"({"down":0,"up":0})") << "a sample holds the bytes since the last one";
    EXPECT_EQ(call("getTotalTraffic"), R"({"down":20,"up":10})");
    auto connections = nlohmann::json::parse(call("getConnections").get<std::string>());
    EXPECT_EQ(connections["connections"].size(), 2u);
    bool closed = false;
    m_connections.add(ConnectionEntry {})->close = [&closed] { closed = true; };
    auto id = nlohmann::json::parse(call("getConnections").get<std::string>())["connections"];
    for (const auto& c : id) {
        if (c["id"] != entry->id && c["id"] != proxied->id) {
            EXPECT_EQ(call("closeConnection", c["id"]), true);
        }
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(call("resetTraffic"), true);
    EXPECT_EQ(call("getTotalTraffic"), R"({"down":0,"up":0})");
}

}  // namespace
}  // namespace veskar::standin
