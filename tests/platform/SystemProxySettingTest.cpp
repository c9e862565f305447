/*
 * Checks how the application's own proxy setting is built and when a setting counts as pointing at
 * a given port on this computer. Both tests work on plain values alone, so no desktop's settings
 * are read or written.
 */
#include "platform/SystemProxySetting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(SystemProxySetting, LocalIsTheMixedPortOnThisComputer)
{
    const SystemProxySetting s = SystemProxySetting::local(16780, {"localhost", "*.lan"});
    EXPECT_TRUE(s.useServers);
    EXPECT_EQ(s.httpServer, "127.0.0.1:16780");
    EXPECT_EQ(s.httpsServer, "127.0.0.1:16780");
    EXPECT_EQ(s.ftpServer, "127.0.0.1:16780");
    EXPECT_TRUE(s.socksServer.empty());
    EXPECT_EQ(s.bypass, (std::vector<std::string>{"localhost", "*.lan"}));
    EXPECT_FALSE(s.useAutoConfigUrl || s.autoDetect);
}

// Only a setting in use that sends traffic to this computer at the port is the application's.
TEST(SystemProxySetting, PointsAtThePortOnlyOnThisComputerAndWhileInUse)
{
    struct Case {
        const char* server;
        bool inUse;
        bool pointsAt;
    };
    // Near misses matter most here: 1678 and 167800 share their leading digits with 16780, so
    // comparing ports as text prefixes would fail, and 127.evil.example starts like a loopback
    // address but is a host name.
    const Case cases[] = {
        {"127.0.0.1:16780", true, true},
        {"127.0.0.1:16780", false, false},
        {"localhost:16780", true, true},
        {"[::1]:16780", true, true},
        {"127.1.2.3:16780", true, true},
        {"http://127.0.0.1:16780/", true, true},
        {"127.0.0.1:1678", true, false},
        {"127.0.0.1:167800", true, false},
        {"127.0.0.1", true, false},
        {"127.evil.example:16780", true, false},
        {"127.0.0:16780", true, false},
        {"10.0.0.1:16780", true, false},
        {"proxy.corp:16780", true, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        SystemProxySetting s;
        s.useServers = c.inUse;
        // Only the SOCKS server is filled, so a check of the HTTP server alone would miss every
        // match.
        s.socksServer = c.server;
        EXPECT_EQ(s.pointsAt(16780), c.pointsAt) << c.server << (c.inUse ? " in use" : " off");
    }
}

}  // namespace
}  // namespace veskar
