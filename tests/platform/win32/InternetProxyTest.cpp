#include "platform/win32/InternetProxy.h"

#include <gtest/gtest.h>

// Wine's WinINet keeps only the proxy switch and the server of the per-connection options (it
// drops the bypass list, the script address and automatic detection), so this checks what it
// keeps; the option lists themselves are checked in InternetProxyOptionsTest.
namespace veskar::win32 {
namespace {

class InternetProxyTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_before = InternetProxy::read();
        ASSERT_TRUE(m_before.has_value());
    }
    void TearDown() override { InternetProxy::write(*m_before); }

    std::optional<InternetProxyOptions> m_before;
};

TEST_F(InternetProxyTest, SetsReadsBackAndClearsTheApplicationsProxy)
{
    ASSERT_TRUE(
        InternetProxy::write(internetProxyOptionsFor(SystemProxySetting::local(17890, {"localhost", "<local>"}))));
    const auto set = InternetProxy::read();
    ASSERT_TRUE(set.has_value());
    const SystemProxySetting read = systemProxySettingOf(*set);
    EXPECT_TRUE(read.useServers);
    EXPECT_EQ(read.httpServer, "127.0.0.1:17890");
    EXPECT_TRUE(read.pointsAt(17890));

    ASSERT_TRUE(InternetProxy::write(internetProxyOptionsFor(SystemProxySetting{})));
    const auto cleared = InternetProxy::read();
    ASSERT_TRUE(cleared.has_value());
    EXPECT_FALSE(systemProxySettingOf(*cleared).useServers);
    EXPECT_FALSE(systemProxySettingOf(*cleared).pointsAt(17890));
}

TEST_F(InternetProxyTest, AnEarlierServerIsPutBack)
{
    SystemProxySetting users;
    users.useServers = true;
    users.httpServer = "proxy.corp:3128";
    users.httpsServer = users.httpServer;
    users.ftpServer = users.httpServer;
    ASSERT_TRUE(InternetProxy::write(internetProxyOptionsFor(users)));
    const auto earlier = InternetProxy::read();
    ASSERT_TRUE(earlier.has_value());

    ASSERT_TRUE(InternetProxy::write(internetProxyOptionsFor(SystemProxySetting::local(17890, {}))));
    ASSERT_TRUE(InternetProxy::write(*earlier));
    const auto restored = InternetProxy::read();
    ASSERT_TRUE(restored.has_value());
    EXPECT_TRUE(systemProxySettingOf(*restored).useServers);
    EXPECT_EQ(systemProxySettingOf(*restored).httpServer, "proxy.corp:3128");
}

}  // namespace
}  // namespace veskar::win32
