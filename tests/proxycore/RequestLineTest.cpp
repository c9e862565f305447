// The request lines the application writes to the core, pinned byte for byte.
#include "proxycore/ClashHandlerInterface.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace veskar {
namespace {

// A transport that keeps the lines instead of writing them anywhere.
class RecordingTransport final : public ClashHandlerInterface {
public:
    RecordingTransport() : ClashHandlerInterface(nullptr) { }

    // Keeps the line and returns; no answer is ever fed back, so a request made here stays pending
    // until the transport is destroyed, which the last test below relies on.
    void sendMessage(const std::string& line, const std::string&) override { lines.push_back(line); }
    QCoro::Task<bool> preload() override { co_return true; }
    QCoro::Task<bool> shutdown() override { co_return true; }

    std::vector<std::string> lines;
};

// One pinned request. The name does three jobs: it is looked for in the identifier, it names the
// generated test, and it is compared with the action table, so it must equal the method name on
// the wire and occur once.
struct LineCase {
    const char* name;
    std::function<void(RecordingTransport&)> send;
    /// The whole line; "@ID@" stands for the request identifier, which carries the time.
    const char* expected;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Calls a wrapper and drops its task: only the written line matters here.
template<typename Task> void drop(Task&&)
{ }

// A function-local static is built on first use and lives until the program ends, so both the
// suite instantiation and the table test can call this at any time and share one list.
const std::vector<LineCase>& lineCases()
{
    using T = RecordingTransport;
    static const std::vector<LineCase> cases{
        {"initClash", [](T& t) { drop(t.init(QStringLiteral("/home/ü"))); },
            R"({"method":"initClash","data":"/home/ü","default-value":false,"id":"@ID@"})"},
        {"getIsInit", [](T& t) { drop(t.isInit()); },
            R"({"method":"getIsInit","data":null,"default-value":false,"id":"@ID@"})"},
        {"forceGc", [](T& t) { t.forceGc(); }, R"({"method":"forceGc","data":null,"default-value":false,"id":"@ID@"})"},
        {"validateConfig", [](T& t) { drop(t.validateConfig(QStringLiteral("proxies: []\n"))); },
            R"({"method":"validateConfig","data":"proxies: []\n","default-value":"","id":"@ID@"})"},
        {"updateConfig",
            [](T& t) {
                UpdateConfigParams params;
                params.profileId = QStringLiteral("p1");
                // Keys are expected in the order they are set here: sorted by name,
                // external-controller would come before mixed-port and the line would differ.
                params.config["mixed-port"] = 7890;
                params.config["external-controller"] = "127.0.0.1:9090";
                // override-dns is not set here and still appears as false in the expected line:
                // fields at their default are written, not left out.
                params.params.isPatch = true;
                params.params.selectedMap.insert(QStringLiteral("GLOBAL"), QStringLiteral("香港 01"));
                params.params.testUrl = QStringLiteral("https://t");
                drop(t.updateConfig(params));
            },
            R"({"method":"updateConfig","data":"{\"profile-id\":\"p1\",\"config\":{\"mixed-port\":7890,)"
            R"(\"external-controller\":\"127.0.0.1:9090\"},\"params\":{\"is-patch\":true,)"
            R"(\"selected-map\":{\"GLOBAL\":\"香港 01\"},\"override-dns\":false,\"test-url\":\"https://t\"}}",)"
            R"("default-value":"","id":"@ID@"})"},
        {"getProxies", [](T& t) { drop(t.getProxies()); },
            R"({"method":"getProxies","data":null,"default-value":"","id":"@ID@"})"},
        {"changeProxy",
            [](T& t) {
                drop(t.changeProxy({QStringLiteral("GLOBAL"), QStringLiteral("香港 01")}));
            },
            R"({"method":"changeProxy","data":"{\"group-name\":\"GLOBAL\",\"proxy-name\":\"香港 01\"}",)"
            R"("default-value":"","id":"@ID@"})"},
        {"getTraffic", [](T& t) { drop(t.getTraffic()); },
            R"({"method":"getTraffic","data":null,"default-value":"","id":"@ID@"})"},
        {"getTotalTraffic", [](T& t) { drop(t.getTotalTraffic()); },
            R"({"method":"getTotalTraffic","data":null,"default-value":"","id":"@ID@"})"},
        {"resetTraffic", [](T& t) { t.resetTraffic(); },
            R"({"method":"resetTraffic","data":null,"default-value":null,"id":"@ID@"})"},
        {"asyncTestDelay", [](T& t) { drop(t.asyncTestDelay(QStringLiteral("https://t"), QStringLiteral("香港 01"))); },
            R"({"method":"asyncTestDelay","data":"{\"proxy-name\":\"香港 01\",\"timeout\":5000,\"test-url\":\"https://t\"}",)"
            R"("default-value":"","id":"@ID@"})"},
        {"getConnections", [](T& t) { drop(t.getConnections()); },
            R"({"method":"getConnections","data":null,"default-value":"","id":"@ID@"})"},
        {"closeConnections", [](T& t) { t.closeConnections(); },
            R"({"method":"closeConnections","data":null,"default-value":false,"id":"@ID@"})"},
        {"closeConnection", [](T& t) { t.closeConnection(QStringLiteral("c1")); },
            R"({"method":"closeConnection","data":"c1","default-value":false,"id":"@ID@"})"},
        {"getExternalProviders", [](T& t) { drop(t.getExternalProviders()); },
            R"({"method":"getExternalProviders","data":null,"default-value":"","id":"@ID@"})"},
        {"getExternalProvider", [](T& t) { drop(t.getExternalProvider(QStringLiteral("sub"))); },
            R"({"method":"getExternalProvider","data":"sub","default-value":"","id":"@ID@"})"},
        {"updateGeoData",
            [](T& t) {
                drop(t.updateGeoData({QStringLiteral("GeoIp"), QStringLiteral("GeoIP.dat")}));
            },
            R"({"method":"updateGeoData","data":"{\"geo-type\":\"GeoIp\",\"geo-name\":\"GeoIP.dat\"}",)"
            R"("default-value":"","id":"@ID@"})"},
        {"startLog", [](T& t) { t.startLog(); },
            R"({"method":"startLog","data":null,"default-value":null,"id":"@ID@"})"},
        {"stopLog", [](T& t) { t.stopLog(); }, R"({"method":"stopLog","data":null,"default-value":false,"id":"@ID@"})"},
        {"startListener", [](T& t) { drop(t.startListener()); },
            R"({"method":"startListener","data":null,"default-value":false,"id":"@ID@"})"},
        {"stopListener", [](T& t) { drop(t.stopListener()); },
            R"({"method":"stopListener","data":null,"default-value":false,"id":"@ID@"})"},
        {"setState",
            [](T& t) {
                CoreState state;
                state.vpnProps["enable"] = true;
                state.currentProfileName = QStringLiteral("订阅");
                state.bypassDomain = {QStringLiteral("localhost"), QStringLiteral("*.lan")};
                drop(t.setState(state));
            },
            R"({"method":"setState","data":"{\"vpn-props\":{\"enable\":true},\"only-statistics-proxy\":false,)"
            R"(\"current-profile-name\":\"订阅\",\"bypass-domain\":[\"localhost\",\"*.lan\"]}",)"
            R"("default-value":false,"id":"@ID@"})"},
    };
    return cases;
}

class RequestLineTest : public ::testing::TestWithParam<LineCase> { };

TEST_P(RequestLineTest, WholeLineIsPinned)
{
    const LineCase& c = GetParam();
    RecordingTransport transport;
    c.send(transport);
    ASSERT_EQ(transport.lines.size(), 1u);
    const QString line = QString::fromStdString(transport.lines[0]);
    // The identifier: the method, "#", the time in microseconds and eight lower-case letters.
    const QRegularExpression id(
        QStringLiteral(R"re("id":"(%1#\d{16}[a-z]{8})"\}$)re").arg(QString::fromLatin1(c.name)));
    // The pattern is tied to the end of the line, so the identifier has to be the last field. For
    // getProxies it accepts getProxies#1700000000000000abcdefgh: sixteen digits, then eight
    // letters, 35 characters in all.
    const auto match = id.match(line);
    ASSERT_TRUE(match.hasMatch()) << transport.lines[0];
    QString pinned = line;
    // Only group 1 is replaced, so the quotes and the brace around it stay. The offsets count
    // UTF-16 units in both calls, so the Chinese text before the identifier does not shift them.
    pinned.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("@ID@"));
    EXPECT_EQ(pinned.toStdString(), std::string(c.expected));
}

// The name function gives readable tests such as
// EveryAction/RequestLineTest.WholeLineIsPinned/getProxies. GoogleTest wants these names unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryAction, RequestLineTest, ::testing::ValuesIn(lineCases()),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RequestLine, TheTableNamesEveryActionTheApplicationSends)
{
    std::set<std::string> sent;
    // Walks the enumeration by number, which needs its values to run from 0 to kActionMethodCount
    // - 1 without gaps.
    for (int i = 0; i < kActionMethodCount; ++i) {
        const ActionSpec& row = actionSpec(static_cast<ActionMethod>(i));
        if (row.sent) {
            sent.emplace(row.name);
        }
    }
    std::set<std::string> pinned;
    for (const LineCase& c : lineCases()) {
        pinned.emplace(c.name);
    }
    // Compared both ways: a sent action without a case fails, and so does a case for an action not
    // marked as sent.
    EXPECT_EQ(pinned, sent);
}

TEST(RequestLine, ActionsTheApplicationNeverSendsAreRefused)
{
    for (int i = 0; i < kActionMethodCount; ++i) {
        const auto method = static_cast<ActionMethod>(i);
        if (actionSpec(method).sent) {
            continue;
        }
        RecordingTransport transport;
        // The exception must leave the call itself, not wait in a returned task, and must come
        // before a line is written or a request is registered.
        EXPECT_THROW(transport.invoke(method), std::logic_error) << toString(method).toStdString();
        EXPECT_TRUE(transport.lines.empty()) << toString(method).toStdString();
        EXPECT_EQ(transport.pendingCount(), 0u);
    }
}

// A caller that waits for a request and, once it has its answer, asks the same transport again.
template<typename T>
QCoro::Task<> waitThenAskAgain(ClashHandlerInterface& transport, QCoro::Task<T>& request, std::optional<T>& got,
    std::optional<QString>& again)
{
    // The request stays owned by the test and is only borrowed here. When the transport ends it,
    // this resumes while the transport is being destroyed, so the second request reaches it in the
    // middle of its teardown.
    got = co_await request;
    again = co_await transport.getTraffic();
}

TEST(RequestLine, CallersStillWaitingAreFinishedWhenTheTransportGoes)
{
    auto transport = std::make_unique<RecordingTransport>();
    auto proxies = transport->getProxies();
    auto listener = transport->startListener();
    // Nobody waits for this one: its own frame is freed when it ends.
    transport->stopLog();
    // An empty optional means the caller was never resumed; with bare values that could not be
    // told from a request that ended with its default.
    std::optional<QString> proxiesGot;
    std::optional<bool> listenerGot;
    std::optional<QString> againAfterProxies;
    std::optional<QString> againAfterListener;
    auto first = waitThenAskAgain(*transport, proxies, proxiesGot, againAfterProxies);
    auto second = waitThenAskAgain(*transport, listener, listenerGot, againAfterListener);
    // getProxies, startListener and stopLog; the callers' second requests are not made yet.
    EXPECT_EQ(transport->pendingCount(), 3u);

    // No event loop runs after this, so all four results have to be there when the destructor
    // returns.
    transport.reset();
    // Each ended with its time-out value, as if the core had stayed silent; what the callers
    // asked afterwards ended at once the same way, without a line to write.
    EXPECT_EQ(proxiesGot, QString());
    EXPECT_EQ(listenerGot, false);
    EXPECT_EQ(againAfterProxies, QString());
    EXPECT_EQ(againAfterListener, QString());
}

}  // namespace
}  // namespace veskar
