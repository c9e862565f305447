/*
 * Runs a table of proxy server texts through split and feeds what it gives to join, so each row
 * checks both.
 */
#include "platform/linux/ProxyServerText.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(ProxyServerText, SplitsAndJoinsHostAndPort)
{
    struct Case {
        const char* server;
        std::string host;
        int port;
        std::string joined;
    };
    // Port 0 means none usable: missing, not a number, or out of range like 70000. A bare ::1 is
    // all host, not a host with port 1.
    const Case cases[] = {
        {"proxy.corp:3128", "proxy.corp", 3128, "proxy.corp:3128"},
        {"[::1]:1080", "::1", 1080, "[::1]:1080"},
        {"[fe80::1]", "fe80::1", 0, "[fe80::1]:0"},
        {"::1", "::1", 0, "[::1]:0"},
        {"proxy.corp", "proxy.corp", 0, "proxy.corp:0"},
        {"proxy.corp:", "proxy.corp", 0, "proxy.corp:0"},
        {"proxy.corp:http", "proxy.corp", 0, "proxy.corp:0"},
        {"proxy.corp:70000", "proxy.corp", 0, "proxy.corp:0"},
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        const auto [host, port] = ProxyServerText::split(c.server);
        EXPECT_EQ(host, c.host) << c.server;
        EXPECT_EQ(port, c.port) << c.server;
        // The joined text can differ from the input: ::1 comes back as [::1]:0, while an empty
        // host gives an empty text, without :0.
        EXPECT_EQ(ProxyServerText::join(host, port), c.joined) << c.server;
    }
}

}  // namespace
}  // namespace veskar
