/*
 * Drives the channel that points the system proxy at a local port and later puts the previous
 * setting back, against a fake desktop setting. Starting reads and remembers what was there before
 * applying the local address; stopping restores it or, without a start, switches off a setting
 * that uses the application's own port. A stored mark tells a later run whether such a leftover
 * has to be looked for. Each call is a task that the tests await before looking at the setting,
 * the mark or the recorded error.
 */
#include "shell/SystemProxyChannel.h"
#include "fakes/FakeSystemProxy.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskar {
namespace {

// Differs from a local setting in server and bypass list, so a restore that loses either field
// fails the comparison.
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
    // Had the second start remembered what it found, the stop below would bring back port 7890
    // instead of proxy.example.org:3128.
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
        // Number of writes expected. It tells a setting left alone from one rewritten with equal
        // values, which comparing before and after cannot do.
        std::size_t applies;
    };
    SystemProxySetting leftover = SystemProxySetting::local(7890, {"localhost"});
    SystemProxySetting leftoverOff = leftover;
    // Switching off clears just the flag; the server address and the bypass list stay as they were
    // found.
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
        // Without a start the channel has no port to compare with, so it is told one. With 7890 as
        // its own, a local setting on 8080 counts as somebody else's and stays.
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
    // The setting found has the very port being started, so it is taken for a leftover and not
    // kept for restoring. Restoring it would leave useServers true and the desktop pointing at
    // port 7890 after the stop.
    EXPECT_TRUE(awaitTask(proxy.startProxy(7890, {})));
    EXPECT_TRUE(awaitTask(proxy.stopProxy()));
    EXPECT_FALSE(system.setting.useServers);
}

/// What the channel did, in order: "read" and "apply" on the desktop's setting, "mark set" and
/// "mark cleared" on the stored mark.
using Journal = std::vector<std::string>;

/// The fake system proxy with its reads and applies noted in the journal.
class JournalledSystemProxy final : public SystemProxy {
public:
    explicit JournalledSystemProxy(Journal& journal) : m_journal(journal) { }

    bool available() const override { return fake.available(); }
    QCoro::Task<std::optional<SystemProxySetting>> read() override
    {
        m_journal.emplace_back("read");
        return fake.read();
    }
    QCoro::Task<bool> apply(SystemProxySetting setting) override
    {
        // Noted before the fake answers, so an apply that fails appears in the journal too.
        m_journal.emplace_back("apply");
        return fake.apply(std::move(setting));
    }

    // Public so that a test can set the starting value and choose whether applies succeed.
    FakeSystemProxy fake;

private:
    // Not owned; the journal has to outlive this object, and the mark writes to the same one so
    // that the order across both is kept.
    Journal& m_journal;
};

/// The stored mark: nothing while never written.
SystemProxyMark journalledMark(std::optional<bool>& stored, Journal& journal)
{
    // Both functions hold references to the caller's variables, so stored and journal must outlive
    // the channel that receives the mark.
    SystemProxyMark mark;
    mark.read = [&stored] {
        return stored;
    };
    mark.write = [&stored, &journal](bool mayBeSet) {
        stored = mayBeSet;
        journal.emplace_back(mayBeSet ? "mark set" : "mark cleared");
    };
    return mark;
}

// The mark decides whether a start looks at the desktop's setting for a leftover of ours; it is
// set before our setting is applied and cleared only once our setting is gone.
TEST(SystemProxyChannel, TheStoredMarkTellsWhetherToLookForALeftover)
{
    enum class Step { start, stop, failingStart, failingStop };
    struct Case {
        const char* what;
        std::optional<bool> mark;
        SystemProxySetting before;
        std::vector<Step> steps;
        // The exact sequence expected. A stop after a successful start shows no second read,
        // because the setting to restore is already remembered: read, mark set, apply for the
        // start, then apply, mark cleared for the stop.
        Journal journal;
        std::optional<bool> markAfter;
        SystemProxySetting after;
    };
    const SystemProxySetting leftover = SystemProxySetting::local(7890, {"localhost"});
    SystemProxySetting leftoverOff = leftover;
    leftoverOff.useServers = false;
    const SystemProxySetting ours = SystemProxySetting::local(7890, {});
    // An absent mark is treated like a set one: the desktop is read, and the mark is cleared once
    // no leftover remains. Only a mark of false skips the read, which is why the first case leaves
    // even a real leftover in place. When an apply fails the mark stays true, so that a later run
    // still looks.
    const Case cases[] = {
        {"mark clear: nothing read or written", false, leftover, {Step::stop}, {}, false, leftover},
        {"mark set, our leftover: switched off", true, leftover, {Step::stop}, {"read", "apply", "mark cleared"}, false,
            leftoverOff},
        {"mark set, the user's own setting: untouched", true, usersOwn(), {Step::stop}, {"read", "mark cleared"}, false,
            usersOwn()},
        {"mark never written, our leftover: switched off", std::nullopt, leftover, {Step::stop},
            {"read", "apply", "mark cleared"}, false, leftoverOff},
        {"mark never written, the user's own setting: untouched", std::nullopt, usersOwn(), {Step::stop},
            {"read", "mark cleared"}, false, usersOwn()},
        {"mark set, switching off fails: still set", true, leftover, {Step::failingStop}, {"read", "apply"}, true,
            leftover},
        {"starting marks before applying", false, usersOwn(), {Step::start}, {"read", "mark set", "apply"}, true, ours},
        {"a failed start leaves the mark set", false, usersOwn(), {Step::failingStart}, {"read", "mark set", "apply"},
            true, usersOwn()},
        {"stopping puts the user's setting back and clears the mark", false, usersOwn(), {Step::start, Step::stop},
            {"read", "mark set", "apply", "apply", "mark cleared"}, false, usersOwn()},
        {"a failed restore leaves the mark set", false, usersOwn(), {Step::start, Step::failingStop},
            {"read", "mark set", "apply", "apply"}, true, ours},
    };
    for (const Case& c : cases) {
        Journal journal;
        std::optional<bool> stored = c.mark;
        JournalledSystemProxy system(journal);
        system.fake.setting = c.before;
        SystemProxyChannel proxy(system, journalledMark(stored, journal));
        proxy.setOwnPort(7890);
        for (const Step step : c.steps) {
            const bool failing = step == Step::failingStart || step == Step::failingStop;
            // Set anew for every step, so a start can succeed and the stop after it fail within
            // one case.
            system.fake.answer = !failing;
            const bool ok = step == Step::start || step == Step::failingStart ? awaitTask(proxy.startProxy(7890, {}))
                                                                              : awaitTask(proxy.stopProxy());
            EXPECT_EQ(ok, !failing) << c.what;
        }
        EXPECT_EQ(journal, c.journal) << c.what;
        EXPECT_EQ(stored, c.markAfter) << c.what;
        // The fake keeps its setting when an apply fails, so a failed restore leaves ours in place
        // and a failed start leaves the user's.
        EXPECT_EQ(system.fake.setting, c.after) << c.what;
    }
}

TEST(SystemProxyChannel, AFailedCallIsRecordedUntilTheNextSuccess)
{
    FakeSystemProxy system;
    SystemProxyChannel proxy(system);
    system.answer = false;
    // A refused apply comes back as false with the error recorded, rather than as an exception.
    // The successful stop below then clears the record.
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
    // Nothing was started, so the stop has to read the setting to look for a leftover. When it
    // cannot, it reports failure instead of assuming that there is none.
    EXPECT_FALSE(awaitTask(proxy.stopProxy()));
    EXPECT_EQ(proxy.lastError(), ProxyError{ProxyErrorType::unknown});
}

TEST(SystemProxyChannel, AnErrorOfTheSystemCallIsRaisedWithNoErrorRecorded)
{
    FakeSystemProxy system;
    system.throwing = true;
    SystemProxyChannel proxy(system);
    // An exception from the system passes through the awaited task to the caller, unlike a false
    // answer, which is turned into lastError.
    EXPECT_THROW(awaitTask(proxy.startProxy(7890, {})), std::runtime_error);
    EXPECT_EQ(proxy.lastError(), std::nullopt);
}

}  // namespace
}  // namespace veskar
