/*
 * Drives the controller through mode changes and a local address lookup, then reads the results
 * back from the shared providers, the saved profile selections and the requests counted by the
 * transport. The mode tests first load two groups with GLOBAL on DIRECT, so that entering global
 * mode has something to move. The lookup test builds a second controller over the same services,
 * because the lookup function comes in through its settings.
 */
#include "control/ControllerFixture.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

class DashboardControlsTest : public ::testing::Test, public ControllerFixture {
protected:
    void loadGroups()
    {
        useProfile();
        providers->groups.set({group(QStringLiteral("GLOBAL"), {QStringLiteral("DIRECT"), QStringLiteral("Proxy")}),
            group(QStringLiteral("Proxy"), {QStringLiteral("HK-01")})});
        QList<Group> groups = providers->groups.value();
        // With a node already chosen, entering global mode would have nothing to move and the
        // waits for changeProxy would find no request.
        groups[0].now = QStringLiteral("DIRECT");
        providers->groups.set(groups);
    }

    QString savedChoice(const QString& group) const
    {
        return selectors->currentProfile.value()->selectedMap.value(group);
    }
};

TEST_F(DashboardControlsTest, GlobalModeMovesAGlobalGroupOffDirect)
{
    loadGroups();
    controller.changeMode(Mode::global);
    EXPECT_EQ(providers->patchClashConfig.value().mode, Mode::global);
    EXPECT_EQ(savedChoice(QStringLiteral("GLOBAL")), QStringLiteral("Proxy"));
    ASSERT_TRUE(waitUntil([&] { return transport.count("changeProxy") == 1; }));
    EXPECT_EQ(transport.lastPayload("changeProxy").value("proxy-name", ""), "Proxy");
}

TEST_F(DashboardControlsTest, RuleModeLeavesTheSelectionsAlone)
{
    loadGroups();
    controller.changeMode(Mode::global);
    waitUntil([&] { return transport.count("changeProxy") == 1; });
    controller.changeMode(Mode::rule);
    EXPECT_EQ(providers->patchClashConfig.value().mode, Mode::rule);
    controller.changeMode(Mode::rule);  // the same mode again is harmless
    QCoreApplication::processEvents();
    // Still the single request from entering global mode; neither switch to rule mode may add one.
    EXPECT_EQ(transport.count("changeProxy"), 1);
}

TEST_F(DashboardControlsTest, TheLocalAddressIsAbsentDuringThePauseThenLookedUp)
{
    QString network = QStringLiteral("192.168.7.4");
    AppController::Settings settings;
    settings.localIpLookup = [&network] {
        return network;
    };
    AppController lan(AppController::Services{&state, providers.get(), selectors.get(), &core, nullptr, &profileFiles,
                          &debouncer, &status, &helper, &dialogs, &loading, &window, &desktop, &account, &paths},
        settings);
    providers->localIp.assign(QStringLiteral("10.0.0.1"));
    bool done = false;
    // The lambda captures nothing, because its closure is gone after this statement while the
    // coroutine still waits; lan and done are passed by reference and outlive it.
    auto run = [](AppController& c, bool& d) -> QCoro::Task<void> {
        co_await c.updateLocalIp();
        d = true;
    }(lan, done);
    EXPECT_EQ(providers->localIp.value(), std::nullopt);
    advance(299ms);
    EXPECT_EQ(providers->localIp.value(), std::nullopt);
    advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(providers->localIp.value(), QStringLiteral("192.168.7.4"));

    // The lookup holds this variable by reference, so the next call answers with an empty string,
    // which differs from the nullopt seen during the pause.
    network.clear();  // no network
    done = false;
    auto again = [](AppController& c, bool& d) -> QCoro::Task<void> {
        co_await c.updateLocalIp();
        d = true;
    }(lan, done);
    advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(providers->localIp.value(), QString());
}

}  // namespace
}  // namespace veskar
