/*
 * Runs the core as a separate process and talks to it over AppSocket, one JSON request, reply or
 * event per line. The tests write a profile into a temporary home folder, apply it with initClash
 * and updateConfig, and send real traffic through the mixed port to small local servers, which
 * count the requests they saw. Other tests start the core with a fault script, named in an
 * environment variable, and check that replies and events are delayed, dropped or damaged as it
 * says. Log events serve as the signal that the listener is ready.
 */
#include "GeoDataSamples.h"
#include "TestPeers.h"
#include "TestTls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace veskar::standin {
namespace {

namespace fs = std::filesystem;
using namespace veskar::standin::testing;

// The random suffix keeps runs at the same time, and leftovers of earlier ones, from sharing a
// folder.
fs::path freshFolder(const std::string& stem)
{
    std::random_device random;
    auto path = fs::temp_directory_path() / (stem + "-" + std::to_string(random()));
    fs::create_directories(path);
    return path;
}

/// A microsocks SOCKS5 server on a free loopback port, ready once it accepts connections.
class SocksUpstream {
public:
    SocksUpstream()
    {
        m_port = closedPort();
        m_pid = spawn({VESKAR_MICROSOCKS_PATH, "-i", "127.0.0.1", "-p", std::to_string(m_port)});
        auto deadline = std::chrono::steady_clock::now() + kPeerTimeout;
        // Polls with real connections, because a started process is not yet a listening one. The
        // first connection that succeeds is closed at once and only proves that the port is open.
        while (std::chrono::steady_clock::now() < deadline) {
            int fd = connectLoopback(m_port);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        throw std::runtime_error("microsocks did not start");
    }
    ~SocksUpstream()
    {
        ::kill(m_pid, SIGTERM);
        // Collects the ended child, so no zombie stays behind and the server is gone when the
        // destructor returns.
        waitForExit(m_pid);
    }
    int port() const { return m_port; }

private:
    int m_port = 0;
    pid_t m_pid = -1;
};

// Does the SOCKS5 handshake by hand and returns the server's ten-byte answer: version, result
// code, a reserved byte, the address type, four address bytes and two port bytes. Callers look at
// the first two.
std::string socksConnect(int fd, const std::string& host, int port)
{
    // Version 5, one method offered, and that is "no authentication". The explicit length is
    // needed because a string built from the bare literal would stop at the zero byte.
    sendAll(fd, std::string("\x05\x01\x00", 3));
    if (readExactly(fd, 2) != std::string("\x05\x00", 2))
        return "greeting refused";
    std::string request("\x05\x01\x00\x03", 4);
    // The length has one byte, so a host may have at most 255 characters.
    request += static_cast<char>(host.size());
    request += host;
    // The port goes high byte first: 8080 is sent as 1f 90.
    request += static_cast<char>(port >> 8);
    request += static_cast<char>(port & 0xff);
    sendAll(fd, request);
    return readExactly(fd, 10);
}

class StandinCoreProcess : public ::testing::Test {
protected:
    // The profiles folder must exist before a test writes its profile, since opening a file does
    // not create folders.
    StandinCoreProcess() : m_home(freshFolder("standin-process")) { fs::create_directories(m_home / "profiles"); }
    ~StandinCoreProcess() override
    {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    static nlohmann::json updateParams(int mixedPort, bool isPatch = false)
    {
        // The id "it" must fit the file name it.yaml that the tests write, as the core finds the
        // profile by it.
        return {{"profile-id", "it"},
            {"config", {{"mixed-port", mixedPort}, {"allow-lan", false}, {"log-level", "info"}}},
            {"params",
                {{"is-patch", isPatch}, {"selected-map", nlohmann::json::object()}, {"override-dns", false},
                    {"test-url", ""}}}};
    }

    // Applies a profile with a mixed port the test picks and opens it; returns the port.
    int applyAndListen(AppSocket& app, const std::string& profile)
    {
        std::ofstream(m_home / "profiles" / "it.yaml") << profile;
        EXPECT_EQ(app.call("initClash", m_home.string()), true);
        // Has to come before the wait below, which depends on a log event.
        EXPECT_EQ(app.call("startLog"), true);
        const int port = closedPort();
        EXPECT_EQ(app.call("updateConfig", updateParams(port).dump()), "");
        EXPECT_EQ(app.call("startListener"), true);
        // Waits for the line with this very port, so that the first connection of a test cannot
        // come before the listener is open.
        app.waitForEvent([&](const nlohmann::json& event) {
            return event["type"] == "log" &&
                event["data"]["Payload"] == "mixed port listening on 127.0.0.1:" + std::to_string(port);
        });
        return port;
    }

    // A GET of a page through the mixed port as an HTTP proxy; the whole answer.
    static std::string getThrough(int mixed, int pagePort)
    {
        int http = connectLoopback(mixed);
        if (http < 0)
            return "<refused>";
        // The full address in the request line is the form a client uses towards an HTTP proxy.
        sendAll(http, "GET http://127.0.0.1:" + std::to_string(pagePort) + "/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        auto answer = readAll(http);
        ::close(http);
        return answer;
    }

    static int delay(AppSocket& app, const std::string& node, const std::string& url)
    {
        nlohmann::json request = {{"proxy-name", node}, {"timeout", 5000}, {"test-url", url}};
        // The reply's data is a JSON text with the node's name and a value: the measured delay, or
        // -1 for a failure.
        return nlohmann::json::parse(app.call("asyncTestDelay", request.dump()).get<std::string>())["value"].get<int>();
    }

    fs::path m_home;
};

TEST_F(StandinCoreProcess, ForwardsThroughTheSelectedSocksNodeAndReportsIt)
{
    SocksUpstream upstream;
    // The body has 26 characters; the traffic check below counts with that.
    PageServer page("hello through the stand-in");
    int dead = closedPort();
    AppSocket app(VESKAR_STANDIN_CORE_PATH);
    // DIRECT is the first member of Proxy, so the test has to select the node itself. The check
    // mark in the name shows that names outside ASCII survive the way there and back.
    int mixed = applyAndListen(app,
        "proxies:\n"
        "  - {name: \"upstream ✓\", type: socks5, server: 127.0.0.1, port: " +
            std::to_string(upstream.port()) +
            "}\n"
            "  - {name: dead, type: socks5, server: 127.0.0.1, port: " +
            std::to_string(dead) +
            "}\n"
            "proxy-groups:\n"
            "  - {name: Proxy, type: select, proxies: [DIRECT, \"upstream ✓\", dead]}\n"
            "rules:\n"
            "  - DOMAIN,blocked.test,REJECT\n"
            "  - MATCH,Proxy\n");
    // An empty text means success; a failure would be described in it.
    EXPECT_EQ(app.call("changeProxy", R"({"group-name":"Proxy","proxy-name":"upstream ✓"})"), "");
    auto groups = nlohmann::json::parse(app.call("getProxies").get<std::string>());
    EXPECT_EQ(groups["Proxy"]["now"], "upstream ✓");
    std::string pageUrl = "http://127.0.0.1:" + std::to_string(page.port()) + "/page";

    // As an HTTP proxy.
    int http = connectLoopback(mixed);
    sendAll(http, "GET " + pageUrl + " HTTP/1.1\r\nHost: 127.0.0.1\r\nProxy-Connection: keep-alive\r\n\r\n");
    auto answer = readAll(http);
    ::close(http);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK")) << answer;
    EXPECT_TRUE(answer.ends_with("hello through the stand-in")) << answer;

    // As SOCKS5.
    int socks = connectLoopback(mixed);
    auto reply = socksConnect(socks, "127.0.0.1", page.port());
    // Result code 0 is success. The test stops here otherwise, since a GET on a refused connection
    // would tell nothing.
    ASSERT_EQ(reply.substr(0, 2), std::string("\x05\x00", 2));
    // Inside the tunnel the client speaks to the page server itself, so the request line holds
    // just the path.
    sendAll(socks, "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    answer = readAll(socks);
    ::close(socks);
    EXPECT_TRUE(answer.ends_with("hello through the stand-in")) << answer;
    // One request by HTTP and one by SOCKS5.
    EXPECT_EQ(page.requests(), 2);

    auto traffic = nlohmann::json::parse(app.call("getTotalTraffic").get<std::string>());
    EXPECT_GT(traffic["up"].get<int>(), 0);
    // Two bodies of 26 bytes are 52, and the headers of the answers come on top, so the total must
    // be higher.
    EXPECT_GT(traffic["down"].get<int>(), 2 * 26);

    // A tunnel left open shows in the connections, with its chain through the node.
    int tunnel = connectLoopback(mixed);
    // Nothing is sent after the CONNECT, so the tunnel stays open and idle while the connection
    // list is read.
    sendAll(tunnel, "CONNECT 127.0.0.1:" + std::to_string(page.port()) + " HTTP/1.1\r\n\r\n");
    // Reads exactly as many bytes as the expected answer has; waiting for the end would hang on an
    // open tunnel.
    auto established = readExactly(tunnel, std::string("HTTP/1.1 200 Connection established\r\n\r\n").size());
    EXPECT_EQ(established, "HTTP/1.1 200 Connection established\r\n\r\n");
    auto connections = nlohmann::json::parse(app.call("getConnections").get<std::string>());
    nlohmann::json open;
    for (const auto& entry : connections["connections"]) {
        // Connections made with CONNECT are listed as HTTPS, which tells this one from the earlier
        // requests.
        if (entry["metadata"]["type"] == "HTTPS")
            open = entry;
    }
    // Without a match the value is still null, and the checks below need its fields.
    ASSERT_TRUE(open.is_object()) << connections.dump();
    // The chain starts with the node that carried the traffic and ends with the group the rule
    // named.
    EXPECT_EQ(open["chains"], nlohmann::json({"upstream ✓", "Proxy"}));
    // The port is a text in this list, not a number.
    EXPECT_EQ(open["metadata"]["destinationPort"], std::to_string(page.port()));
    EXPECT_EQ(open["metadata"]["remoteDestination"], "127.0.0.1");
    EXPECT_GT(connections["downloadTotal"].get<int>(), 0);
    auto request = app.waitForEvent([](const nlohmann::json& event) { return event["type"] == "request"; });
    EXPECT_EQ(request["data"]["chains"][0], "upstream ✓");
    EXPECT_EQ(app.call("closeConnection", open["id"]), true);
    EXPECT_EQ(readAll(tunnel), "") << "closing the connection ends the tunnel";
    ::close(tunnel);

    // REJECT refuses the other host, in both protocols.
    http = connectLoopback(mixed);
    sendAll(http, "GET http://blocked.test/ HTTP/1.1\r\nHost: blocked.test\r\n\r\n");
    // The name is in the DOMAIN rule, which stands before MATCH, so the proxy answers by itself.
    EXPECT_TRUE(readAll(http).starts_with("HTTP/1.1 403 Forbidden"));
    ::close(http);
    socks = connectLoopback(mixed);
    // Code 2 is SOCKS5's "connection not allowed by ruleset", as opposed to a failed connection.
    EXPECT_EQ(socksConnect(socks, "blocked.test", 80).substr(0, 2), std::string("\x05\x02", 2));
    ::close(socks);

    // The road really goes through the node: a dead node fails the same request.
    EXPECT_EQ(app.call("changeProxy", R"({"group-name":"Proxy","proxy-name":"dead"})"), "");
    http = connectLoopback(mixed);
    sendAll(http, "GET " + pageUrl + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(readAll(http).starts_with("HTTP/1.1 502 Bad Gateway"));
    ::close(http);

    // Delay tests: the live node gives a positive value, the closed port an error.
    nlohmann::json live = {{"proxy-name", "upstream ✓"}, {"timeout", 5000}, {"test-url", pageUrl}};
    auto delay = nlohmann::json::parse(app.call("asyncTestDelay", live.dump()).get<std::string>());
    EXPECT_EQ(delay["name"], "upstream ✓");
    EXPECT_GT(delay["value"].get<int>(), 0);
    nlohmann::json closed = {{"proxy-name", "dead"}, {"timeout", 5000}, {"test-url", pageUrl}};
    delay = nlohmann::json::parse(app.call("asyncTestDelay", closed.dump()).get<std::string>());
    // The reply is still well formed; the failure shows only in the value.
    EXPECT_EQ(delay["value"], -1);
    // The same result is also sent as an event, picked here by name because the live node's test
    // sent one too.
    auto event =
        app.waitForEvent([](const nlohmann::json& e) { return e["type"] == "delay" && e["data"]["name"] == "dead"; });
    EXPECT_EQ(event["data"]["value"], -1);
    groups = nlohmann::json::parse(app.call("getProxies").get<std::string>());
    // The delay measured for the live node is also kept in its history, which the proxy list
    // reports.
    EXPECT_GT(groups["upstream ✓"]["history"][0]["delay"].get<int>(), 0);

    EXPECT_EQ(app.call("stopListener"), true);
    EXPECT_EQ(connectLoopback(mixed), -1) << "the mixed port is closed";

    app.closeConnection();
    EXPECT_EQ(app.exitCode(), 0) << "the core ends when the application closes its socket";
}

TEST_F(StandinCoreProcess, NodesItCannotSpeakFailWithALogLine)
{
    AppSocket app(VESKAR_STANDIN_CORE_PATH);
    // The node has a uuid, so the profile passes validation. Only using the node fails.
    int mixed = applyAndListen(app,
        "proxies:\n  - {name: vm, type: vmess, server: 127.0.0.1, port: 1, uuid: x}\n"
        "rules:\n  - MATCH,vm\n");
    int http = connectLoopback(mixed);
    sendAll(http, "GET http://example.test/ HTTP/1.1\r\nHost: example.test\r\n\r\n");
    EXPECT_TRUE(readAll(http).starts_with("HTTP/1.1 502 Bad Gateway"));
    ::close(http);
    // Picked by level, as ordinary log lines arrive on the same socket.
    auto log = app.waitForEvent(
        [](const nlohmann::json& event) { return event["type"] == "log" && event["data"]["LogLevel"] == "warning"; });
    EXPECT_NE(log["data"]["Payload"].get<std::string>().find("cannot speak vmess"), std::string::npos);
}

TEST_F(StandinCoreProcess, FaultScriptDelaysDropsBreaksAndSplitsReplies)
{
    auto script = m_home / "faults.json";
    // The counters make the order of the calls part of the test: initClash is request 1, getIsInit
    // 2, forceGc 3, getTraffic 4, updateConfig 5, getProxies 6 and the last getIsInit 7. An added
    // or removed call moves the disconnect to another request.
    std::ofstream(script) << R"({
        "methods": {
            "getProxies": {"split-utf8": true},
            "getIsInit": {"no-reply": true},
            "forceGc": {"wrong-type": true},
            "getTraffic": {"delay-ms": 30}
        },
        "split-pause-ms": 50,
        "events": [{"after-requests": 1, "message": {"type": "loaded", "data": "injected"}},
                   {"after-requests": 1, "line": "not json"}],
        "disconnect-after-requests": 7
    })";
    AppSocket app(VESKAR_STANDIN_CORE_PATH, {std::string("VESKAR_STANDIN_FAULTS=") + script.string()});
    // The name consists of three-byte characters, which gives split-utf8 a place to cut inside
    // one.
    std::ofstream(m_home / "profiles" / "it.yaml")
        << "proxies:\n  - {name: \"节点\", type: socks5, server: 127.0.0.1, port: 1}\n";

    // Request 1: its reply, then the injected event and the raw line.
    app.sendLine(R"({"method":"initClash","data":")" + m_home.string() + R"(","default-value":false,"id":"i#1"})");
    EXPECT_EQ(nlohmann::json::parse(app.readLine())["data"], true);
    auto injected = nlohmann::json::parse(app.readLine());
    // An event carries its message as a JSON text in data, so it is parsed twice.
    EXPECT_EQ(nlohmann::json::parse(injected["data"].get<std::string>()),
        nlohmann::json({{"type", "loaded"}, {"data", "injected"}}));
    // The raw line comes through as written and is not wrapped like an event, so it is compared
    // without parsing.
    EXPECT_EQ(app.readLine(), "not json");

    // Requests 2 to 4: no reply for getIsInit, a bool-kind reply carrying a text, a delayed reply.
    app.sendLine(R"({"method":"getIsInit","data":null,"default-value":false,"id":"g#2"})");
    app.sendLine(R"({"method":"forceGc","data":null,"default-value":false,"id":"f#3"})");
    auto wrong = nlohmann::json::parse(app.readLine());
    // Two requests were sent before anything was read. The first line to come back belongs to the
    // second one, which shows that the first was left unanswered.
    EXPECT_EQ(wrong["id"], "f#3") << "getIsInit got no reply";
    // The application would expect a bool here, as its default value of false says.
    EXPECT_TRUE(wrong["data"].is_array());
    EXPECT_EQ(app.call("getTraffic"), R"({"down":0,"up":0})");

    // Requests 5 and 6: a reply whose line arrives in two reads, cut inside a character.
    nlohmann::json params = {{"profile-id", "it"}, {"config", nlohmann::json::object()},
        {"params", nlohmann::json::object()}};
    EXPECT_EQ(app.call("updateConfig", params.dump()), "");
    app.sendLine(R"({"method":"getProxies","data":null,"default-value":"","id":"p#6"})");
    // Takes what one read delivers. The pause of 50 ms in the script keeps the two pieces from
    // arriving as one.
    std::string first = app.readChunk();
    ASSERT_FALSE(first.empty());
    // The top two bits tell the bytes apart: a lead byte such as e8 gives c0, a following byte
    // such as 8a gives 80, and ASCII gives 00 or 40.
    EXPECT_EQ(static_cast<unsigned char>(first.back()) & 0xC0, 0xC0) << "the first piece ends on a lead byte";
    // The pieces are joined as bytes and parsed only once the newline is there, because half a
    // character is not valid UTF-8.
    std::string line = first;
    while (line.find('\n') == std::string::npos)
        line += app.readChunk();
    auto proxies = nlohmann::json::parse(nlohmann::json::parse(line)["data"].get<std::string>());
    EXPECT_TRUE(proxies.contains("节点"));

    // Request 7: the core disconnects instead of answering, and ends.
    app.sendLine(R"({"method":"getIsInit","data":null,"default-value":false,"id":"g#7"})");
    // An empty chunk is the end of the stream.
    EXPECT_EQ(app.readChunk(), "");
    EXPECT_EQ(app.exitCode(), 0);
}

TEST_F(StandinCoreProcess, FaultScriptCanEndTheProcess)
{
    auto script = m_home / "exit.json";
    std::ofstream(script) << R"({"exit-after-requests": 2, "exit-code": 7})";
    AppSocket app(VESKAR_STANDIN_CORE_PATH, {std::string("VESKAR_STANDIN_FAULTS=") + script.string()});
    EXPECT_EQ(app.call("forceGc"), true);
    // Sent without waiting for a reply, since the process ends on this second request.
    app.sendLine(R"({"method":"forceGc","data":null,"default-value":false,"id":"x#2"})");
    // The code 7 comes from the script, which tells this exit from an ordinary one with 0.
    EXPECT_EQ(app.exitCode(), 7);
}

TEST_F(StandinCoreProcess, FaultScriptMakesUpLoad)
{
    auto script = m_home / "load.json";
    std::ofstream(script) << R"({"load": {"log-lines-per-second": 500, "requests-per-second": 500,
                                          "open-connections": 300}})";
    AppSocket app(VESKAR_STANDIN_CORE_PATH, {std::string("VESKAR_STANDIN_FAULTS=") + script.string()});
    // No profile was applied and no traffic sent, so all 300 entries are made up by the script.
    auto open = nlohmann::json::parse(app.call("getConnections").get<std::string>())["connections"];
    ASSERT_EQ(open.size(), 300u);
    EXPECT_FALSE(open[0]["metadata"]["host"].get<std::string>().empty());
    // Closing one forgets it.
    EXPECT_EQ(app.call("closeConnection", open[0]["id"]), true);
    // A made-up connection can be closed by its id like a real one, and no new one takes its
    // place.
    EXPECT_EQ(nlohmann::json::parse(app.call("getConnections").get<std::string>())["connections"].size(), 299u);

    // Request events flow at once, log lines once the log is streamed.
    app.waitForEvent([](const nlohmann::json& event) { return event["type"] == "request"; });
    EXPECT_EQ(app.call("startLog"), true);
    // The marker "load-" keeps ordinary log lines from ending the wait.
    app.waitForEvent([](const nlohmann::json& event) {
        return event["type"] == "log" && event["data"]["Payload"].get<std::string>().find("load-") != std::string::npos;
    });
}

TEST_F(StandinCoreProcess, MixedPortZeroIsOffAndAFailedMoveKeepsTheOldPort)
{
    PageServer page("served");
    AppSocket app(VESKAR_STANDIN_CORE_PATH);
    // In direct mode no nodes or rules are needed to reach the page server.
    std::ofstream(m_home / "profiles" / "it.yaml") << "mode: direct\n";
    ASSERT_EQ(app.call("initClash", m_home.string()), true);
    ASSERT_EQ(app.call("startLog"), true);
    ASSERT_EQ(app.call("updateConfig", updateParams(0).dump()), "");
    EXPECT_EQ(app.call("startListener"), true) << "an off listener is no failure";
    app.waitForEvent(
        [](const nlohmann::json& e) { return e["type"] == "log" && e["data"]["Payload"] == "mixed port is off"; });

    const int first = closedPort();
    // The listener was started while its port was 0. The patch with a real port opens it without a
    // second startListener.
    ASSERT_EQ(app.call("updateConfig", updateParams(first, true).dump()), "");
    EXPECT_TRUE(getThrough(first, page.port()).ends_with("served"));

    // The next port is taken: the apply fails and the old port goes on serving.
    int taken = 0;
    // The call picks the port and stores it in its argument; the returned socket keeps it occupied
    // until it is closed.
    int holder = listenLoopback(taken);
    auto error = app.call("updateConfig", updateParams(taken, true).dump()).get<std::string>();
    // Only the start is compared, as the rest of the text gives the reason and may differ between
    // systems.
    EXPECT_TRUE(error.starts_with("cannot open the mixed port 127.0.0.1:" + std::to_string(taken))) << error;
    EXPECT_TRUE(getThrough(first, page.port()).ends_with("served"));
    ::close(holder);

    ASSERT_EQ(app.call("updateConfig", updateParams(0, true).dump()), "");
    EXPECT_EQ(connectLoopback(first), -1) << "port 0 closes the listener";
    // The two pages were served on the first port, before and after the failed move.
    EXPECT_EQ(page.requests(), 2);
}

TEST_F(StandinCoreProcess, HttpsTestAddressIsFetchedThroughTheTunnel)
{
    SocksUpstream upstream;
    auto trusted = TestCertificate::make("trusted test server");
    // Made like the other certificate but left out of the trust file, so trust is the only thing
    // that differs.
    auto stranger = TestCertificate::make("untrusted test server");
    TlsPageServer secure(trusted);
    TlsPageServer unknown(stranger);
    PageServer plain("plain");
    auto trust = m_home / "trusted.pem";
    trusted.writeCertificate(trust.string());
    // OpenSSL reads its trusted certificates from the file in this variable. It must be in the
    // environment when the process starts, and the file is written before that.
    AppSocket app(VESKAR_STANDIN_CORE_PATH, {"SSL_CERT_FILE=" + trust.string()});
    // The returned port is not needed: delay tests are asked for over the application's socket and
    // not through the mixed port.
    applyAndListen(app,
        "proxies:\n"
        "  - {name: up, type: socks5, server: 127.0.0.1, port: " +
            std::to_string(upstream.port()) +
            "}\n"
            "  - {name: vm, type: vmess, server: 127.0.0.1, port: " +
            std::to_string(plain.port()) + ", uuid: 0d1e}\n");
    auto https = [](int port) {
        return "https://127.0.0.1:" + std::to_string(port) + "/generate_204";
    };

    EXPECT_GT(delay(app, "up", https(secure.port())), 0);
    EXPECT_EQ(secure.requests(), 1) << "the request went through the TLS session, not only the tunnel";
    // DIRECT works as a node name although the profile does not declare it.
    EXPECT_GT(delay(app, "DIRECT", https(secure.port())), 0);
    EXPECT_EQ(delay(app, "up", https(unknown.port())), -1) << "a certificate nobody trusts";
    // The handshake failed before a request was sent, so the server counted none.
    EXPECT_EQ(unknown.requests(), 0);
    // The SOCKS server takes the TLS greeting for a bad SOCKS one and hangs up.
    EXPECT_EQ(delay(app, "DIRECT", https(upstream.port())), -1) << "a server that speaks no TLS";
    // The node's server answers connections, but the stand-in cannot speak its protocol.
    EXPECT_EQ(delay(app, "vm", "http://127.0.0.1:" + std::to_string(plain.port()) + "/"), -1);
    EXPECT_EQ(plain.requests(), 0);
}

TEST_F(StandinCoreProcess, HttpProviderOnThisMachineIsFetchedWithItsUsage)
{
    // The second argument is an extra header line for the answer, with its line ending included.
    PageServer subscription("proxies:\n  - {name: remote 1, type: socks5, server: 127.0.0.1, port: 1}\n"
                            "  - {name: remote 2, type: socks5, server: 127.0.0.1, port: 2}\n",
        "Subscription-Userinfo: upload=10; download=20; total=1000; expire=1893456000\r\n");
    AppSocket app(VESKAR_STANDIN_CORE_PATH);
    // The filter 1$ keeps names that end in 1, so "remote 1" stays and "remote 2" goes.
    std::ofstream(m_home / "profiles" / "it.yaml")
        << "proxy-providers:\n  sub:\n    type: http\n    url: http://127.0.0.1:" << subscription.port()
        << "/sub?token=t\n"
        << "    path: ./sub.yaml\n    filter: \"1$\"\n"
        << "proxy-groups:\n  - {name: Subs, type: select, use: [sub]}\n";
    ASSERT_EQ(app.call("initClash", m_home.string()), true);
    ASSERT_EQ(app.call("updateConfig", updateParams(0).dump()), "");
    // Checked right after the reply, so the download belongs to applying the configuration and
    // does not run on afterwards.
    EXPECT_EQ(subscription.requests(), 1);
    auto providers = nlohmann::json::parse(app.call("getExternalProviders").get<std::string>());
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]["count"], 1) << "the filter keeps one node";
    EXPECT_EQ(providers[0]["vehicle-type"], "HTTP");
    // The relative path ./sub.yaml is placed under profiles/providers and the profile's id, so two
    // profiles with the same path do not share a file.
    EXPECT_EQ(providers[0]["path"], (m_home / "profiles" / "providers" / "it" / "sub.yaml").string());
    // The header's lower-case fields come back with capitals and as numbers: upload=10 turns into
    // Upload 10.
    EXPECT_EQ(providers[0]["subscription-info"],
        nlohmann::json({{"Upload", 10}, {"Download", 20}, {"Total", 1000}, {"Expire", 1893456000}}));
    EXPECT_TRUE(fs::exists(m_home / "profiles" / "providers" / "it" / "sub.yaml"));
    auto groups = nlohmann::json::parse(app.call("getProxies").get<std::string>());
    EXPECT_EQ(groups["Subs"]["all"], nlohmann::json({"remote 1"}));
}

TEST_F(StandinCoreProcess, GeoDataIsDownloadedFromItsAddressAndABadFileIsRefused)
{
    PageServer sound(sampleGeoData("GeoSite"));
    PageServer errorPage("<html><body>rate limited</body></html>");
    const int closed = closedPort();
    AppSocket app(VESKAR_STANDIN_CORE_PATH);
    std::ofstream(m_home / "profiles" / "it.yaml") << "proxies: []\n";
    // Stands for a database already in use, which a failed update must not destroy.
    std::ofstream(m_home / "ASN.mmdb") << "kept";
    ASSERT_EQ(app.call("initClash", m_home.string()), true);
    auto params = updateParams(0);
    // Each address covers one outcome: a usable file, a page that is no database, and a port where
    // nobody listens.
    params["config"]["geox-url"] = {{"geosite", "http://127.0.0.1:" + std::to_string(sound.port()) + "/site.dat"},
        {"asn", "http://127.0.0.1:" + std::to_string(errorPage.port()) + "/asn.mmdb"},
        {"mmdb", "http://127.0.0.1:" + std::to_string(closed) + "/country.mmdb"}};
    ASSERT_EQ(app.call("updateConfig", params.dump()), "");

    EXPECT_EQ(app.call("updateGeoData", nlohmann::json({{"geo-type", "GeoSite"}, {"geo-name", "GeoSite.dat"}}).dump()),
        "");
    std::ifstream written(m_home / "GeoSite.dat", std::ios::binary);
    // Compared byte for byte with what the server sent, which is why the file is opened in binary
    // mode.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()),
        sampleGeoData("GeoSite"));

    // The download itself succeeds here. The refusal comes from looking at the content, and it is
    // returned as the reply's text.
    EXPECT_EQ(app.call("updateGeoData", nlohmann::json({{"geo-type", "ASN"}, {"geo-name", "ASN.mmdb"}}).dump()),
        "ASN.mmdb was not updated: it is no MaxMind DB file");
    std::ifstream kept(m_home / "ASN.mmdb");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "kept");

    const auto refused =
        app.call("updateGeoData", nlohmann::json({{"geo-type", "MMDB"}, {"geo-name", "geoip.metadb"}}).dump());
    EXPECT_TRUE(refused.get<std::string>().starts_with("cannot download geoip.metadb: ")) << refused;
    // A failed download must not leave an empty or partial file under the final name.
    EXPECT_FALSE(fs::exists(m_home / "geoip.metadb"));
    // One request each, so applying the configuration did not fetch the file; only updateGeoData
    // did.
    EXPECT_EQ(sound.requests(), 1);
    EXPECT_EQ(errorPage.requests(), 1);
}

TEST_F(StandinCoreProcess, FaultScriptHoldsBackChosenEvents)
{
    auto script = m_home / "events.json";
    // Events are chosen by type and name, so the other provider and the other node are not held
    // back.
    std::ofstream(script) << R"({"event-delays": [{"type": "loaded", "name": "late", "delay-ms": 150},
                                                  {"type": "delay", "name": "slow", "delay-ms": 150}]})";
    AppSocket app(VESKAR_STANDIN_CORE_PATH, {std::string("VESKAR_STANDIN_FAULTS=") + script.string()});
    std::ofstream(m_home / "profiles" / "it.yaml")
        << "proxies:\n  - {name: slow, type: vmess, server: x, port: 1, uuid: u}\n"
           "  - {name: fast, type: vmess, server: x, port: 2, uuid: u}\n"
           "proxy-providers:\n  late: {type: file, path: late.yaml}\n  early: {type: file, path: early.yaml}\n";
    // Provider files are looked up in this folder, so they are written before the profile is
    // applied.
    fs::create_directories(m_home / "profiles" / "providers" / "it");
    std::ofstream(m_home / "profiles" / "providers" / "it" / "late.yaml") << "proxies: []\n";
    std::ofstream(m_home / "profiles" / "providers" / "it" / "early.yaml") << "proxies: []\n";
    ASSERT_EQ(app.call("initClash", m_home.string()), true);

    // In the order the lines arrive: the early provider, the reply, then the late provider.
    app.sendLine(
        nlohmann::ordered_json({{"method", "updateConfig"}, {"data", updateParams(0).dump()}, {"id", "u#1"}}).dump());
    std::vector<std::string> order;
    while (order.size() < 3) {
        auto line = nlohmann::json::parse(app.readLine());
        // An event may have no id. Reading a missing key gives null here, which does not equal the
        // text, so the line goes on to the next branch.
        if (line["id"] == "u#1")
            order.push_back("reply");
        else if (line["method"] == "message")
            order.push_back(nlohmann::json::parse(line["data"].get<std::string>())["data"].get<std::string>());
    }
    // The reply does not wait for the late provider's event, so a client must be able to handle
    // one that comes after it.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "reply", "late"}));

    // A delay result held back arrives after the one asked for later; event and reply alike.
    for (const char* node : {"slow", "fast"}) {
        // The slow node is asked first, so only the delay can bring the fast one's result to the
        // front.
        nlohmann::json request = {{"proxy-name", node}, {"timeout", 5000}, {"test-url", "http://127.0.0.1:1/"}};
        app.sendLine(
            nlohmann::ordered_json({{"method", "asyncTestDelay"}, {"data", request.dump()}, {"id", node}}).dump());
    }
    order.clear();
    // Two lines for each node, one event and one reply.
    while (order.size() < 4) {
        auto line = nlohmann::json::parse(app.readLine());
        // The two shapes differ: an event wraps the result in its own data field, while a reply
        // holds name and value directly.
        auto delay = nlohmann::json::parse(line["data"].get<std::string>());
        if (line["method"] == "message")
            order.push_back("event " + delay["data"]["name"].get<std::string>());
        else
            order.push_back("reply " + delay["name"].get<std::string>());
    }
    // Each event comes right before its reply, so holding back the event holds back the reply too.
    EXPECT_EQ(order, (std::vector<std::string>{"event fast", "reply fast", "event slow", "reply slow"}));
}

TEST(StandinCoreCommandLine, RefusesAMissingOrBadPort)
{
    // The empty entry means no argument at all. 0 and 70000 lie outside 1 to 65535, and 12ab shows
    // that a number with letters after it is not cut down to 12.
    for (const char* argument : {"", "0", "70000", "12ab"}) {
        std::vector<std::string> arguments{VESKAR_STANDIN_CORE_PATH};
        if (*argument)
            arguments.emplace_back(argument);
        // The process has to end by itself with code 2, without a socket to talk to.
        EXPECT_EQ(waitForExit(spawn(arguments)), 2) << argument;
    }
}

}  // namespace
}  // namespace veskar::standin
