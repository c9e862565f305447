/*
 * Checks Vpn in both directions over a fake channel. Calls from the platform enter through
 * handleMethodCall and are passed to the registered listeners, the callback given at construction
 * or the foreground handler; calls to the platform go out through the channel, which records them
 * and replies from its answers map. An answer that is absent or of the wrong type has to count as
 * no success, and an unknown or malformed call from the platform must reach nobody.
 */
#include "proxycore/Vpn.h"

#include "fakes/FakeVpnChannel.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

struct RecordingListener : VpnListener {
    std::vector<QString> events;
    void onStarted(int fd) override { events.push_back(QStringLiteral("started %1").arg(fd)); }
    void onDnsChanged(const QString& dns) override { events.push_back(QStringLiteral("dns ") + dns); }
};

class VpnTest : public ::testing::Test {
protected:
    FakeVpnChannel m_channel;
    int m_gcRequests = 0;
    // Declared last, since its initialiser uses the channel and its callback counts in
    // m_gcRequests.
    Vpn m_vpn{m_channel, [this] {
                  ++m_gcRequests;
              }};
};

TEST_F(VpnTest, PlatformCallsReachTheListenersAndHandlers)
{
    RecordingListener first;
    RecordingListener second;
    m_vpn.addListener(&first);
    m_vpn.addListener(&second);

    EXPECT_TRUE(m_vpn.handleMethodCall(QStringLiteral("started"), 7).is_null());
    EXPECT_TRUE(m_vpn.handleMethodCall(QStringLiteral("dnsChanged"), "8.8.8.8,1.1.1.1").is_null());
    // Arguments of the wrong kind reach nobody.
    m_vpn.handleMethodCall(QStringLiteral("started"), "7");
    // 2^40 does not fit an int, and its low 32 bits are 0: cut down, it would reach the listeners
    // as descriptor 0.
    m_vpn.handleMethodCall(QStringLiteral("started"), 1LL << 40);
    m_vpn.handleMethodCall(QStringLiteral("dnsChanged"), 1);
    const std::vector<QString> expected{QStringLiteral("started 7"), QStringLiteral("dns 8.8.8.8,1.1.1.1")};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    m_vpn.removeListener(&second);
    m_vpn.handleMethodCall(QStringLiteral("started"), 9);
    EXPECT_EQ(first.events.size(), 3u);
    EXPECT_EQ(second.events.size(), 2u);

    EXPECT_TRUE(m_vpn.handleMethodCall(QStringLiteral("gc"), nullptr).is_null());
    EXPECT_EQ(m_gcRequests, 1);
    EXPECT_TRUE(m_vpn.handleMethodCall(QStringLiteral("somethingElse"), 1).is_null());
}

TEST_F(VpnTest, ForegroundParametersComeFromTheHandlerOrAreEmpty)
{
    EXPECT_EQ(m_vpn.handleMethodCall(QStringLiteral("getStartForegroundParams"), nullptr), "");
    m_vpn.setForegroundParamsHandler([] { return QStringLiteral(R"({"title":"p"})"); });
    EXPECT_EQ(m_vpn.handleMethodCall(QStringLiteral("getStartForegroundParams"), nullptr), R"({"title":"p"})");
}

TEST_F(VpnTest, CallsToThePlatformCarryTheirArgumentsAndReadTheAnswer)
{
    AndroidVpnOptions options;
    options.port = 7890;
    m_channel.answers[QStringLiteral("start")] = true;
    m_channel.answers[QStringLiteral("setProtect")] = "yes";  // not a bool: no success
    m_channel.answers[QStringLiteral("resolverProcess")] = "org.example.app";

    EXPECT_TRUE(awaitTask(m_vpn.start(options)));
    // No answer is set for stop, and that has to read as false.
    EXPECT_FALSE(awaitTask(m_vpn.stop()));
    EXPECT_FALSE(awaitTask(m_vpn.setProtect(12)));
    ProcessData data;
    data.id = QStringLiteral("c1");
    EXPECT_EQ(awaitTask(m_vpn.resolverProcess(data)), QStringLiteral("org.example.app"));
    m_channel.answers.remove(QStringLiteral("resolverProcess"));
    EXPECT_EQ(awaitTask(m_vpn.resolverProcess(data)), std::nullopt);

    // resolverProcess was called twice, so index 3 holds its first call.
    ASSERT_EQ(m_channel.calls.size(), 5u);
    EXPECT_EQ(m_channel.calls[0].method, QStringLiteral("start"));
    // The options travel as JSON text under data, while setProtect sends a plain object; parsing
    // first makes the comparison independent of key order.
    EXPECT_EQ(AndroidVpnOptions::fromJson(OrderedJson::parse(m_channel.calls[0].arguments["data"].get<std::string>())),
        options);
    EXPECT_EQ(m_channel.calls[1].method, QStringLiteral("stop"));
    EXPECT_EQ(m_channel.calls[2].arguments.dump(), R"({"fd":12})");
    EXPECT_EQ(ProcessData::fromJson(OrderedJson::parse(m_channel.calls[3].arguments["data"].get<std::string>())), data);
}

}  // namespace
}  // namespace veskar
