/*
 * Checks the proxy that joins the stores of several desktops: applying a setting writes it to each
 * available store, while reading follows the running desktop. Scripted stores cover the
 * combinations of missing and refusing stores. The other tests use the real GNOME and KDE stores,
 * kept off the user's settings by a memory back end and a temporary configuration folder. The last
 * one runs the same steps on the fake proxy, so that tests built on the fake stay meaningful.
 */
#include "platform/linux/DesktopSystemProxy.h"
#include "fakes/FakeSystemProxy.h"
#include "platform/linux/CurrentDesktop.h"
#include "support/AwaitTask.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A store whose availability and answers the test decides.
class ScriptedStore final : public ProxySettingsStore {
public:
    ScriptedStore(bool available, bool canWrite) : isAvailable(available), writable(canWrite) { }
    bool available() const override { return isAvailable; }
    std::optional<SystemProxySetting> read() const override { return setting; }
    bool write(const SystemProxySetting& written) override
    {
        // Counted before the outcome is decided, so a refused write still shows that the store was
        // asked. The stored setting then stays as it was.
        ++writes;
        if (writable) {
            setting = written;
        }
        return writable;
    }

    bool isAvailable;
    bool writable;
    int writes = 0;
    SystemProxySetting setting;
};

// Gives each test an empty configuration folder, no session bus and no named desktop; a test that
// needs a desktop sets the variable itself. The GSettings back end is chosen once for the suite,
// before GIO is first used and fixes its choice.
class DesktopSystemProxyTest : public testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }
    void SetUp() override
    {
        ASSERT_TRUE(m_home.valid());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    TempConfigHome m_home;
};

TEST_F(DesktopSystemProxyTest, KdeIsReadFirstOnlyOnAKdeDesktop)
{
    struct Case {
        const char* desktop;
        bool kde;
    };
    // The variable is a list separated by colons, and a whole entry has to match whatever its
    // case: "plasma:KDE" and "kde" count, "KDEish" does not.
    for (const Case c : {Case{"KDE", true}, Case{"plasma:KDE", true}, Case{"kde", true}, Case{"GNOME", false},
             Case{"ubuntu:GNOME", false}, Case{"X-Cinnamon", false}, Case{"KDEish", false}, Case{"", false}}) {
        EXPECT_EQ(CurrentDesktop::isKde(c.desktop), c.kde) << c.desktop;
    }
}

TEST_F(DesktopSystemProxyTest, WritesBothDesktopsAndReadsTheRunningOnesSetting)
{
    for (const char* desktop : {"GNOME", "KDE"}) {
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        const auto proxy = createSystemProxy();
        ASSERT_TRUE(proxy->available());
        const SystemProxySetting ours = SystemProxySetting::local(16780, {"localhost"});
        ASSERT_TRUE(awaitTask(proxy->apply(ours))) << desktop;
        EXPECT_EQ(awaitTask(proxy->read()), ours) << desktop;

        const QString kioslaverc = QStringLiteral("kioslaverc");
        // Holds in both rounds, since KDE's file is written even when GNOME is the running
        // desktop.
        EXPECT_TRUE(m_home.read(kioslaverc).contains("\nProxyType=1\nhttpProxy=http://127.0.0.1 16780\n")) << desktop;

        // KDE's file changed behind the application's back: only a KDE desktop reads it.
        ASSERT_TRUE(m_home.write(kioslaverc, "[Proxy Settings]\nProxyType=3\n"));
        // ProxyType=3 reads as automatic detection. Under GNOME the answer still comes from the
        // setting applied above, which has detection off.
        EXPECT_EQ(awaitTask(proxy->read())->autoDetect, std::string(desktop) == "KDE") << desktop;
    }
}

TEST_F(DesktopSystemProxyTest, EveryAvailableStoreIsWrittenAndAFailureReported)
{
    struct Case {
        const char* what;
        bool firstAvailable, firstWritable, secondAvailable, secondWritable;
        bool applied;
    };
    // An unavailable store neither gets a write nor spoils the result, so "only the second exists"
    // succeeds although the first could not be written. With no store at all, applying fails.
    const Case cases[] = {
        {"both take it", true, true, true, true, true},
        {"the second refuses", true, true, true, false, false},
        {"the first refuses", true, false, true, true, false},
        {"only the second exists", false, true, true, true, true},
        {"none exists", false, true, false, true, false},
    };
    for (const Case& c : cases) {
        auto first = std::make_unique<ScriptedStore>(c.firstAvailable, c.firstWritable);
        auto second = std::make_unique<ScriptedStore>(c.secondAvailable, c.secondWritable);
        // Ownership moves to the proxy below; these pointers stay usable for the counts as long as
        // it lives.
        ScriptedStore* a = first.get();
        ScriptedStore* b = second.get();
        std::vector<std::unique_ptr<ProxySettingsStore>> stores;
        stores.push_back(std::move(first));
        stores.push_back(std::move(second));
        DesktopSystemProxy proxy(std::move(stores));

        EXPECT_EQ(awaitTask(proxy.apply(SystemProxySetting::local(1, {}))), c.applied) << c.what;
        // When the first store refuses, the second must still be written once: a failure is
        // reported at the end but does not stop the round.
        EXPECT_EQ(a->writes, c.firstAvailable ? 1 : 0) << c.what;
        EXPECT_EQ(b->writes, c.secondAvailable ? 1 : 0) << c.what;
        EXPECT_EQ(proxy.available(), c.firstAvailable || c.secondAvailable) << c.what;
        // One available store is enough for an answer, whichever place it has in the list.
        EXPECT_EQ(awaitTask(proxy.read()).has_value(), c.firstAvailable || c.secondAvailable) << c.what;
    }
}

// The fake that the managers' tests use behaves as the desktop's proxy does: a setting read
// before the application's own is applied comes back whole when it is applied again.
TEST_F(DesktopSystemProxyTest, FakeAgreesWithTheRealSystemProxy)
{
    SystemProxySetting users;
    users.useAutoConfigUrl = true;
    users.autoConfigUrl = "http://wpad.corp/proxy.pac";
    // Typed in but not switched on, so the round trip also has to keep text that is not in use
    // beside the script.
    users.httpServer = "proxy.corp:3128";
    users.bypass = {"*.corp"};

    const auto real = createSystemProxy();
    FakeSystemProxy fake;
    for (SystemProxy* proxy : {real.get(), static_cast<SystemProxy*>(&fake)}) {
        ASSERT_TRUE(awaitTask(proxy->apply(users)));
        const auto earlier = awaitTask(proxy->read());
        ASSERT_EQ(earlier, users);
        ASSERT_TRUE(awaitTask(proxy->apply(SystemProxySetting::local(16780, {}))));
        EXPECT_TRUE(awaitTask(proxy->read())->pointsAt(16780));
        ASSERT_TRUE(awaitTask(proxy->apply(*earlier)));
        EXPECT_EQ(awaitTask(proxy->read()), users);
    }
}

}  // namespace
}  // namespace veskar
