#include "shell/SystemProxyChannel.h"
#include "fakes/FakeSystemProxy.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

SystemProxySetting usersOwn()
{
    SystemProxySetting s;
    s.useServers = true;
    s.httpServer = "proxy.example.org:3128";
    s.bypass = {"intranet.example.org"};
    return s;
}

TEST(SystemProxyChannel, StartPointsAtTheMixedPortAndStopPutsTheUsersSettingBack)
{
    FakeSystemProxy system;
    system.setting = usersOwn();
    SystemProxyChannel proxy(system);
    EXPECT_TRUE(awaitTask(proxy.startProxy(7890, {QStringLiteral("localhost"), QStringLiteral("*.lan")})));
    EXPECT_EQ(system.setting, SystemProxySetting::local(7890, {"localhost", "*.lan"}));
    // A new port while running: the remembered setting is still the user's.
    EXPECT_TRUE(awaitTask(proxy.startProxy(7891, {})));
    EXPECT_EQ(system.setting, SystemProxySetting::local(7891, {}));
    EXPECT_TRUE(awaitTask(proxy.stopProxy()));
    EXPECT_EQ(system.setting, usersOwn());
    EXPECT_EQ(proxy.lastError(), std::nullopt);
}

// At start-up only a setting that points at the application's own port is taken away.
TEST(SystemProxyChannel, StopWithoutAStartClearsOnlyALeftoverOfOurs)
{
    struct Case {
        const char* what;
        SystemProxySetting before;
        SystemProxySetting after;
        std::size_t applies;
    };
    SystemProxySetting leftover = SystemProxySetting::local(7890, {"localhost"});
    SystemProxySetting leftoverOff = leftover;
    leftoverOff.useServers = false;
    const Case cases[] = {
        {"the user's own proxy", usersOwn(), usersOwn(), 0},
        {"no proxy", SystemProxySetting{}, SystemProxySetting{}, 0},
        {"another local port", SystemProxySetting::local(8080, {}), SystemProxySetting::local(8080, {}), 0},
        {"our leftover", leftover, leftoverOff, 1},
    };
    for (const Case& c : cases) {
        FakeSystemProxy system;
        system.setting = c.before;
        SystemProxyChannel proxy(system);
        proxy.setOwnPort(7890);
        EXPECT_TRUE(awaitTask(proxy.stopProxy())) << c.what;
        EXPECT_EQ(system.setting, c.after) << c.what;
        EXPECT_EQ(system.applied.size(), c.applies) << c.what;
    }
}

// An earlier run that could not take its setting back: stopping switches it off rather than
// "restoring" the leftover.
TEST(SystemProxyChannel, ALeftoverIsNotRememberedAsTheUsersSetting)
{
    FakeSystemProxy system;
    system.setting = SystemProxySetting::local(7890, {});
    SystemProxyChannel proxy(system);
    EXPECT_TRUE(awaitTask(proxy.startProxy(7890, {})));
    EXPECT_TRUE(awaitTask(proxy.stopProxy()));
    EXPECT_FALSE(system.setting.useServers);
}

TEST(SystemProxyChannel, AFailedCallIsRecordedUntilTheNextSuccess)
{
    FakeSystemProxy system;
    SystemProxyChannel proxy(system);
    system.answer = false;
    EXPECT_FALSE(awaitTask(proxy.startProxy(7890, {})));
    EXPECT_EQ(proxy.lastError(), ProxyError{ProxyErrorType::unknown});
    system.answer = true;
    EXPECT_TRUE(awaitTask(proxy.stopProxy()));
    EXPECT_EQ(proxy.lastError(), std::nullopt);
}

TEST(SystemProxyChannel, AnUnreadableSettingStopsAsAFailure)
{
    FakeSystemProxy system;
    system.unreadable = true;
    SystemProxyChannel proxy(system);
    EXPECT_FALSE(awaitTask(proxy.stopProxy()));
    EXPECT_EQ(proxy.lastError(), ProxyError{ProxyErrorType::unknown});
}

TEST(SystemProxyChannel, AnErrorOfTheSystemCallIsRaisedWithNoErrorRecorded)
{
    FakeSystemProxy system;
    system.throwing = true;
    SystemProxyChannel proxy(system);
    EXPECT_THROW(awaitTask(proxy.startProxy(7890, {})), std::runtime_error);
    EXPECT_EQ(proxy.lastError(), std::nullopt);
}

}  // namespace
}  // namespace veskar
