/*
 * Checks the translation between a SystemProxySetting and the WinINet option list in both
 * directions. Settings are turned into options and read back, and hand-written server and bypass
 * strings are parsed to fix the accepted spelling. The round trips compare whole values, so a
 * field lost on either way fails.
 */
#include "platform/win32/InternetProxyOptions.h"
#include "../ProxySettingSamples.h"

#include <gtest/gtest.h>

namespace veskar::win32 {
namespace {

using Options = InternetProxyOptions;

// Each setting, the options that store it, and back again.
TEST(InternetProxyOptions, SettingsAndTheirOptions)
{
    struct Case {
        const char* what;
        SystemProxySetting setting;
        Options options;
    };
    // Every row carries kDirect, and kProxy is present only while servers are in use. The last row
    // keeps its server text without kProxy, and the per-protocol row keeps a script address
    // without kAutoProxyUrl; both must still read back unchanged.
    const Case cases[] = {
        {"direct", SystemProxySetting{}, Options{Options::kDirect, "", "", ""}},
        {"the application's own proxy", SystemProxySetting::local(7890, {"localhost", "127.*", "10.*", "<local>"}),
            Options{Options::kDirect | Options::kProxy, "127.0.0.1:7890", "localhost;127.*;10.*;<local>", ""}},
        {"one server per protocol", samples::perProtocol(),
            Options{Options::kDirect | Options::kProxy | Options::kAutoDetect,
                "http=a.example:8080;https=b.example:8443;socks=[::1]:1080", "*.corp;<local>",
                "http://wpad.corp/old.pac"}},
        {"configuration script", samples::script(),
            Options{Options::kDirect | Options::kAutoProxyUrl, "", "", "http://wpad.corp/proxy.pac"}},
        {"automatic detection", samples::detect(), Options{Options::kDirect | Options::kAutoDetect, "", "", ""}},
        {"server kept while switched off", samples::switchedOffServer(),
            Options{Options::kDirect, "proxy.corp:3128", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(internetProxyOptionsFor(c.setting), c.options) << c.what;
        EXPECT_EQ(systemProxySettingOf(c.options), c.setting) << c.what;
    }
}

TEST(InternetProxyOptions, WinInetKeepsEverySampleWhole)
{
    std::vector<SystemProxySetting> all = samples::singleMode();
    all.push_back(samples::perProtocol());
    for (const SystemProxySetting& s : all) {
        EXPECT_EQ(systemProxySettingOf(internetProxyOptionsFor(s)), s) << internetProxyOptionsFor(s).server;
    }
}

TEST(InternetProxyOptions, ReadsTheServerListAsWinInetWritesIt)
{
    struct Case {
        const char* server;
        std::string http, https, ftp, socks;
    };
    // A bare server serves http, https and ftp but not socks. Names match in any letter case,
    // entries end at a semicolon or a space, and unknown protocols are skipped:
    // "gopher=g:70;ftp=f:21;;" leaves just the ftp server.
    const Case cases[] = {
        {" proxy:80 ", "proxy:80", "proxy:80", "proxy:80", ""},
        {"HTTP=a:1; Https=b:2", "a:1", "b:2", "", ""},
        {"http=a:1 socks=s:5", "a:1", "", "", "s:5"},
        {"gopher=g:70;ftp=f:21;;", "", "", "f:21", ""},
        {"http=", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const SystemProxySetting s =
            systemProxySettingOf(Options{Options::kDirect | Options::kProxy, c.server, "", ""});
        EXPECT_EQ(s.httpServer, c.http) << c.server;
        EXPECT_EQ(s.httpsServer, c.https) << c.server;
        EXPECT_EQ(s.ftpServer, c.ftp) << c.server;
        EXPECT_EQ(s.socksServer, c.socks) << c.server;
        // The switch follows kProxy, so it is on even for the rows whose server list is empty.
        EXPECT_TRUE(s.useServers);
    }
}

TEST(InternetProxyOptions, BypassEntriesAreSeparatedBySemicolonsOnly)
{
    // Outer spaces are trimmed and empty entries dropped, but the space inside "b corp" stays,
    // unlike in the server list, where a space separates.
    const SystemProxySetting s = systemProxySettingOf(Options{Options::kDirect, "", " a.corp ;;b corp;<local>;", ""});
    EXPECT_EQ(s.bypass, (std::vector<std::string>{"a.corp", "b corp", "<local>"}));
}

TEST(InternetProxyOptions, ServersThatDifferOnlyForSocksAreWrittenPerProtocol)
{
    SystemProxySetting s = SystemProxySetting::local(1080, {});
    // The short form reads back with an empty socks server, so a setting that has one must be
    // written out per protocol to survive.
    s.socksServer = s.httpServer;
    EXPECT_EQ(internetProxyOptionsFor(s).server,
        "http=127.0.0.1:1080;https=127.0.0.1:1080;ftp=127.0.0.1:1080;socks=127.0.0.1:1080");
    EXPECT_EQ(systemProxySettingOf(internetProxyOptionsFor(s)), s);
}

}  // namespace
}  // namespace veskar::win32
