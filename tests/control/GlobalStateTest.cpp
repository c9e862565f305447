/*
 * Tests the store from start-up to its run loop, with preferences on a temporary file and fakes
 * for the scheduler and the secret store. The start-up tests write the file, run initApp and
 * compare the state in memory with a fresh read of the file. The slow store tests hold secret
 * reads or removals at a gate to show that start-up ends without them. The rest check the
 * parameters built for the core, including the fixed routes, and move a fake clock to see when
 * update tasks run and stop.
 */
#include "fakes/AwaitTask.h"
#include "support/StateFixture.h"

#include "model/DavPassword.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QHostAddress>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace veskar {
namespace {

/// A store over a preference file whose text the test writes first.
class StartUpTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("shared_preferences.json")); }
    void store(const QByteArray& json)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    // Reads the file through a second Preferences, so a test sees what was saved and not what the
    // running store holds in memory. The result is dereferenced, so a configuration must have been
    // saved before the call.
    Config storedConfig()
    {
        Preferences reread(Preferences::Settings{path(), QStringLiteral("tolmir"), {}}, secrets);
        return *awaitTask(reread.getConfig());
    }
    // Call store first when a test needs a file, since initApp reads it here. The state is built
    // over the preferences object, so that is made first, and as the later member the state is
    // also destroyed first.
    void start()
    {
        preferences =
            std::make_unique<Preferences>(Preferences::Settings{path(), QStringLiteral("tolmir"), {}}, secrets);
        state = std::make_unique<GlobalState>(GlobalState::Settings{QStringLiteral("1.2.3"), 17890,
                                                  QStringLiteral("0.0.0.0:11053"), 1000ms, {},
                                                  [this](const std::optional<QString>& locale) {
                                                      loadedLocale = locale;
                                                  }},
            *preferences, scheduler);
        awaitTask(state->initApp(10, 1200));
    }
    // The configuration is stored as a JSON string inside the outer JSON object, so its quotes are
    // escaped: {"a": 1} becomes "config::tolmir": "{\"a\": 1}". Backslashes are left as they are,
    // so the input must not contain any.
    static QByteArray configEntry(const QByteArray& configJson)
    {
        QByteArray escaped = configJson;
        escaped.replace('"', "\\\"");
        return "\"config::tolmir\": \"" + escaped + "\"";
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
    FakeScheduler scheduler;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<GlobalState> state;
    // Start-up passes nullopt when no locale is stored, so this starting value tells that call
    // apart from no call.
    std::optional<QString> loadedLocale = QStringLiteral("unset");
};

// No file exists, so the defaults take the port and the DNS address from the settings in start.
// The migration flag is saved as well, which keeps a later start from adding the card again.
TEST_F(StartUpTest, FirstRunSavesDefaultsWithTheBrandPortsAndTheLanCard)
{
    start();
    const Config saved = storedConfig();
    EXPECT_EQ(saved, state->config());
    EXPECT_EQ(saved.patchClashConfig.mixedPort, 17890);
    EXPECT_EQ(saved.patchClashConfig.dns.listen, QStringLiteral("0.0.0.0:11053"));
    EXPECT_TRUE(saved.appSetting.dashboardWidgets.contains(DashboardWidget::lanProxyButton));
    EXPECT_FALSE(saved.patchClashConfig.allowLan);
    EXPECT_EQ(preferences->getBool(QStringLiteral("lan_proxy_defaults_migrated")), true);
    EXPECT_EQ(state->appState().viewWidth, 1200);
    EXPECT_EQ(state->appState().version, 10);
    EXPECT_EQ(loadedLocale, std::nullopt);
}

struct LanCase {
    QByteArray widgets;
    bool migrated;
    QList<DashboardWidget> after;
};

class LanMigrationTest : public StartUpTest, public ::testing::WithParamInterface<LanCase> { };

TEST_P(LanMigrationTest, TheLanCardIsAddedOnceAndTheLanStaysClosed)
{
    QByteArray text = "{" +
        configEntry(R"({"appSetting": {"dashboardWidgets": )" + GetParam().widgets +
            R"(}, "patchClashConfig": {"allow-lan": false}})");
    if (GetParam().migrated) {
        text += R"(, "lan_proxy_defaults_migrated::tolmir": true)";
    }
    store(text + "}");
    start();
    EXPECT_EQ(state->config().appSetting.dashboardWidgets, GetParam().after);
    EXPECT_FALSE(state->config().patchClashConfig.allowLan);
    EXPECT_EQ(storedConfig().appSetting.dashboardWidgets, GetParam().after);
}

// The card lands between outboundMode and tunButton, or last when outboundMode stands alone. A
// list that has it already keeps its order, and with the flag set a list without it stays without
// it.
INSTANTIATE_TEST_SUITE_P(Lists, LanMigrationTest,
    ::testing::Values(LanCase{R"(["outboundMode", "tunButton"])", false,
                          {DashboardWidget::outboundMode, DashboardWidget::lanProxyButton, DashboardWidget::tunButton}},
        LanCase{R"(["outboundMode"])", false, {DashboardWidget::outboundMode, DashboardWidget::lanProxyButton}},
        LanCase{R"(["lanProxyButton", "outboundMode"])", false,
            {DashboardWidget::lanProxyButton, DashboardWidget::outboundMode}},
        LanCase{R"(["outboundMode", "tunButton"])", true,
            {DashboardWidget::outboundMode, DashboardWidget::tunButton}}));

// The file holds two patches, port 7890 in the configuration and 7111 in the older entry. The
// older one wins in memory and on disk, and its own entry then reads as absent, so the next start
// cannot apply it again.
TEST_F(StartUpTest, TheLegacyPatchReplacesThePatchAndIsRemovedAfterTheSave)
{
    store("{" + configEntry(R"({"patchClashConfig": {"mixed-port": 7890}})") +
        R"(, "clash_config::tolmir": "{\"mixed-port\": 7111, \"mode\": \"global\"}"})");
    start();
    EXPECT_EQ(state->config().patchClashConfig.mixedPort, 7111);
    EXPECT_EQ(storedConfig().patchClashConfig.mode, Mode::global);
    EXPECT_EQ(preferences->getClashConfig(), std::nullopt);
}

// A string where a list belongs makes the configuration unreadable. One file is left under another
// name, and the defaults, recognisable by port 17890, take its place.
TEST_F(StartUpTest, AnUnreadableConfigurationIsKeptAsideAndDefaultsWritten)
{
    store("{" + configEntry(R"({"profiles": "not a list"})") + "}");
    start();
    EXPECT_EQ(storedConfig().patchClashConfig.mixedPort, 17890);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).size(), 1);
}

TEST_F(StartUpTest, OlderBypassEntriesAreNarrowedAndSaved)
{
    store("{" + configEntry(R"({"networkProps": {"bypassDomain": ["localhost", "172.2*"]}})") + "}");
    start();
    const QStringList bypass = storedConfig().networkProps.bypassDomain;
    EXPECT_FALSE(bypass.contains(QStringLiteral("172.2*")));
    EXPECT_TRUE(bypass.contains(QStringLiteral("172.20.*")));
}

TEST_F(StartUpTest, TheStoredLocaleIsLoaded)
{
    store("{" + configEntry(R"({"appSetting": {"locale": "zh_CN"}})") + "}");
    start();
    EXPECT_EQ(loadedLocale, QStringLiteral("zh_CN"));
}

/// A secret store whose reads wait until the test lets them through, as a slow or hanging store
/// does; it then answers from its entries, or fails.
class GatedSecretStore final : public SecretStore {
public:
    // Counts the call before the gate and the answer after it, so equal counters mean that no read
    // is waiting. Whether to fail is looked at only after the gate, which lets a test decide it up
    // to the moment it opens the store.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        if (!m_open) {
            auto opening = qCoro(&m_gate, &QObject::objectNameChanged);
            co_await std::move(opening);
        }
        ++answered;
        if (failing) {
            throw std::runtime_error("secret store unavailable");
        }
        co_return secrets.contains(key) ? std::optional<QString>(secrets.value(key)) : std::nullopt;
    }
    QCoro::Task<void> write(QString key, QString secret) override
    {
        secrets.insert(key, secret);
        co_return;
    }
    // Removals wait at the same gate only if the test asks for it, while writes go straight
    // through.
    QCoro::Task<void> remove(QString key) override
    {
        if (gateRemovals && !m_open) {
            auto opening = qCoro(&m_gate, &QObject::objectNameChanged);
            co_await std::move(opening);
        }
        secrets.remove(key);
        co_return;
    }
    // The flag is set before the name, as a waiting coroutine may resume inside the signal and
    // start another read, which would otherwise wait for a change that has already passed.
    void open()
    {
        m_open = true;
        m_gate.setObjectName(QStringLiteral("open"));
    }

    QMap<QString, QString> secrets;
    bool failing = false;
    bool gateRemovals = false;
    int reads = 0;
    int answered = 0;

private:
    // Its name changes once, when the store opens.
    QObject m_gate;
    bool m_open = false;
};

// Runs the store's start-up and marks its end (parameters by value: the test outlives it).
QCoro::Task<void> initAndMark(GlobalState* state, bool* done)
{
    auto init = state->initApp(10, 1200);
    co_await std::move(init);
    *done = true;
}

// The window comes after the store's start-up: a slow secret store must not hold it up. The
// WebDAV password joins the configuration when the store answers, unless the user has set one
// meanwhile; an entry the store has not answered for is kept by a save.
TEST(SlowSecretStoreStartUpTest, TheConfigurationIsReadyBeforeTheStoreAnswers)
{
    enum class Answer { password, failure };
    struct Case {
        const char* what;
        Answer answer;
        QString typedMeanwhile;
        QString passwordAfter;
        QString storedAfter;
    };
    const QString kept = QStringLiteral("kept-secret");
    // The last two values differ when the store fails: the password in memory stays empty, yet the
    // stored entry must survive a save made with that empty password.
    const Case cases[] = {
        {"the store answers", Answer::password, QString(), kept, kept},
        {"the store fails", Answer::failure, QString(), QString(), kept},
        {"the user typed one first", Answer::password, QStringLiteral("typed"), QStringLiteral("typed"),
            QStringLiteral("typed")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared_preferences.json"));
        DAV dav;
        dav.uri = QStringLiteral("https://dav.example.org/backups");
        dav.user = QStringLiteral("me");
        dav.password = kept;
        const QString entry = DavPassword::storeKey(dav.uri, dav.user);
        GatedSecretStore secrets;
        {
            // The password is saved through an ordinary store and its entries are then copied into
            // the gated one, so the file and the secrets match as after an earlier session.
            FakeSecretStore first;
            Preferences writer(Preferences::Settings{path, QStringLiteral("tolmir"), {}}, first);
            Config config;
            config.dav = dav;
            ASSERT_TRUE(awaitTask(writer.saveConfig(config))) << c.what;
            secrets.secrets = first.secrets;
        }
        Preferences preferences(Preferences::Settings{path, QStringLiteral("tolmir"), {}}, secrets);
        FakeScheduler scheduler;
        GlobalState state(GlobalState::Settings{}, preferences, scheduler);
        bool started = false;
        auto starting = initAndMark(&state, &started);
        // The gate is still shut here, so a start-up that waited for the secret would never set
        // the flag.
        ASSERT_TRUE(waitUntil([&started] { return started; })) << c.what;
        ASSERT_TRUE(state.config().dav) << c.what;
        EXPECT_EQ(state.config().dav->password, QString()) << c.what;
        EXPECT_GE(secrets.reads, 1) << c.what;

        // A save before the store has answered keeps the entry it holds.
        ASSERT_TRUE(awaitTask(preferences.saveConfig(state.config()))) << c.what;
        EXPECT_EQ(secrets.secrets.value(entry), kept) << c.what;
        if (!c.typedMeanwhile.isEmpty()) {
            // Typing a password is a change of the state followed by a save; the write is not
            // gated and replaces the stored entry before the delayed read answers.
            Config typed = state.config();
            typed.dav->password = c.typedMeanwhile;
            state.setConfig(typed);
            ASSERT_TRUE(awaitTask(preferences.saveConfig(typed))) << c.what;
        }

        secrets.failing = c.answer == Answer::failure;
        secrets.open();
        // The fake counts an answer before it throws, so this wait also ends in the failure case.
        ASSERT_TRUE(waitUntil([&] { return secrets.answered == secrets.reads; })) << c.what;
        EXPECT_EQ(state.config().dav->password, c.passwordAfter) << c.what;
        ASSERT_TRUE(awaitTask(preferences.saveConfig(state.config()))) << c.what;
        EXPECT_EQ(secrets.secrets.value(entry), c.storedAfter) << c.what;
    }
}

// A first start saves its configuration twice before the window comes; the older single
// WebDAV entry is cleared away meanwhile without the saves waiting for the store.
TEST(SlowSecretStoreStartUpTest, AFirstStartDoesNotWaitForTheStore)
{
    QTemporaryDir dir;
    GatedSecretStore secrets;
    secrets.gateRemovals = true;
    secrets.secrets.insert(DavPassword::legacyStoreKey(), QStringLiteral("older"));
    Preferences preferences(
        Preferences::Settings{dir.filePath(QStringLiteral("shared_preferences.json")), QStringLiteral("tolmir"), {}},
        secrets);
    FakeScheduler scheduler;
    GlobalState state(GlobalState::Settings{}, preferences, scheduler);
    bool started = false;
    auto starting = initAndMark(&state, &started);
    ASSERT_TRUE(waitUntil([&started] { return started; }));
    EXPECT_TRUE(QFile::exists(preferences.filePath()));
    // The older entry can only go once the gate opens. Start-up has ended and the file exists
    // while the entry is still there, which shows that neither waited for the removal.
    EXPECT_TRUE(secrets.secrets.contains(DavPassword::legacyStoreKey()));
    secrets.open();
    EXPECT_TRUE(waitUntil([&secrets] { return !secrets.secrets.contains(DavPassword::legacyStoreKey()); }));
}

class CoreParamsTest : public ::testing::Test {
protected:
    void setRouteMode(RouteMode mode)
    {
        NetworkProps network = f.providers->networkSetting.value();
        network.routeMode = mode;
        f.providers->networkSetting.set(network);
    }
    void setUserRoutes(QStringList routes)
    {
        f.providers->patchClashConfig.update([&routes](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.tun.routeAddress = routes;
            return next;
        });
    }
    QStringList sentRoutes() const
    {
        QStringList out;
        // Kept in a local value because the loop below refers into it; looping straight over the
        // temporary result would leave that reference dangling.
        const OrderedJson config = f.state.getUpdateConfigParams().config;
        for (const auto& r : config.at("tun").at("route-address")) {
            out.append(QString::fromStdString(r.get<std::string>()));
        }
        return out;
    }

    StateFixture f;
};

TEST_F(CoreParamsTest, BypassingPrivateNetworksSendsTheFixedRoutesAndKeepsTheUsersList)
{
    setUserRoutes({QStringLiteral("10.0.0.0/8")});
    setRouteMode(RouteMode::bypassPrivate);
    EXPECT_EQ(sentRoutes(), GlobalState::bypassPrivateRouteAddresses());
    EXPECT_EQ(f.state.config().patchClashConfig.tun.routeAddress, QStringList{QStringLiteral("10.0.0.0/8")});
    setRouteMode(RouteMode::config);
    EXPECT_EQ(sentRoutes(), QStringList{QStringLiteral("10.0.0.0/8")});
    setUserRoutes({});
    EXPECT_TRUE(sentRoutes().isEmpty());
}

/// Whether an IPv4 address lies in one of the blocks.
bool covered(quint32 address, const QStringList& blocks)
{
    for (const QString& block : blocks) {
        const auto subnet = QHostAddress::parseSubnet(block);
        // The list mixes IPv4 and IPv6 blocks, so those of the other protocol are passed over
        // here.
        if (subnet.first.protocol() == QAbstractSocket::IPv4Protocol &&
            QHostAddress(address).isInSubnet(subnet.first, subnet.second)) {
            return true;
        }
    }
    return false;
}

// Holds the fixed blocks against the private ranges: each probe must lie in exactly one of the
// two, so a gap and an overlap both fail.
TEST(BypassRoutesTest, TheRoutesCoverExactlyThePublicAddresses)
{
    const QStringList& blocks = GlobalState::bypassPrivateRouteAddresses();
    ASSERT_EQ(blocks.size(), 82);
    const QStringList privateRanges{QStringLiteral("0.0.0.0/8"), QStringLiteral("10.0.0.0/8"),
        QStringLiteral("127.0.0.0/8"), QStringLiteral("169.254.0.0/16"), QStringLiteral("172.16.0.0/12"),
        QStringLiteral("192.168.0.0/16"), QStringLiteral("224.0.0.0/4"), QStringLiteral("255.255.255.255/32")};
    // Every /16 boundary and its neighbours, plus the edges of each private range.
    std::vector<quint32> probes;
    for (quint32 hi = 0; hi < 65536; ++hi) {
        probes.push_back(hi << 16);
        probes.push_back((hi << 16) | 0xffff);
    }
    for (const QString& range : privateRanges) {
        const auto subnet = QHostAddress::parseSubnet(range);
        const quint32 first = subnet.first.toIPv4Address();
        const quint32 last = first | (subnet.second == 32 ? 0 : (0xffffffffu >> subnet.second));
        for (quint32 edge : {first - 1, first, last, last + 1}) {
            probes.push_back(edge);
        }
    }
    for (quint32 address : probes) {
        EXPECT_NE(covered(address, blocks), covered(address, privateRanges))
            << QHostAddress(address).toString().toStdString();
    }
    // IPv6 is only sampled. 2001:db8::1 and fec0::1 lie outside the three private blocks below and
    // so must be covered, while fd00::1, fe80::1 and ff02::1 must not be.
    for (const QString& v6 : {QStringLiteral("2001:db8::1"), QStringLiteral("fd00::1"), QStringLiteral("fe80::1"),
             QStringLiteral("ff02::1"), QStringLiteral("fec0::1")}) {
        const QHostAddress a(v6);
        bool inBlocks = false;
        for (const QString& block : blocks) {
            const auto subnet = QHostAddress::parseSubnet(block);
            inBlocks = inBlocks || (subnet.first.protocol() == QAbstractSocket::IPv6Protocol && a.isInSubnet(subnet));
        }
        const bool isPrivate = a.isInSubnet(QHostAddress::parseSubnet(QStringLiteral("fc00::/7"))) ||
            a.isInSubnet(QHostAddress::parseSubnet(QStringLiteral("fe80::/10"))) ||
            a.isInSubnet(QHostAddress::parseSubnet(QStringLiteral("ff00::/8")));
        EXPECT_NE(inBlocks, isPrivate) << v6.toStdString();
    }
}

TEST_F(CoreParamsTest, WithoutAProfileTheIdsAreEmpty)
{
    // The argument comes back as isPatch; the next test leaves it out and gets false.
    const UpdateConfigParams params = f.state.getUpdateConfigParams(true);
    EXPECT_EQ(params.profileId, QString());
    EXPECT_TRUE(params.params.selectedMap.isEmpty());
    EXPECT_TRUE(params.params.isPatch);
    EXPECT_EQ(params.params.testUrl, AppSettingProps::defaultTestUrl());
    EXPECT_EQ(f.state.getCoreState().currentProfileName, QString());
}

TEST_F(CoreParamsTest, TheCurrentProfileGivesIdSelectionsAndName)
{
    Profile profile = StateFixture::profile(QStringLiteral("p1"));
    profile.selectedMap = {{QStringLiteral("G"), QStringLiteral("n")}};
    f.providers->profiles.setProfile(profile);
    f.providers->currentProfileId.set(QStringLiteral("p1"));
    f.providers->overrideDns.set(true);
    const UpdateConfigParams params = f.state.getUpdateConfigParams();
    EXPECT_EQ(params.profileId, QStringLiteral("p1"));
    EXPECT_EQ(params.params.selectedMap.value(QStringLiteral("G")), QStringLiteral("n"));
    EXPECT_TRUE(params.params.overrideDns);
    EXPECT_FALSE(params.params.isPatch);
    EXPECT_EQ(f.state.getCoreState().currentProfileName, QStringLiteral("p1"));
    EXPECT_EQ(f.state.getCoreState().bypassDomain, f.state.config().networkProps.bypassDomain);
}

TEST_F(CoreParamsTest, TheUserAgentIsNeverAbsent)
{
    EXPECT_EQ(f.state.getUpdateConfigParams().config["global-ua"], "Torvane/v1.2.3 clash-verge Platform/windows");
    f.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        // Clearing the value does not bring the default back: the key is still sent, with an empty
        // string.
        next.globalUa = QString();
        return next;
    });
    EXPECT_EQ(f.state.ua(), QString());
    EXPECT_EQ(f.state.getUpdateConfigParams().config["global-ua"], "");
}

class RunLoopTest : public ::testing::Test {
protected:
    /// A task that records its pass and, while `hold` is set, waits until released.
    GlobalState::UpdateTask recorder(int which)
    {
        // The captures live in the closure and not in the coroutine, so the task object must be
        // kept until a held pass has ended.
        return [this, which]() -> QCoro::Task<void> {
            passes.push_back({f.scheduler.clock().nowMs() - start, which});
            if (holdFor.count() > 0) {
                co_await f.scheduler.sleep(holdFor);
            }
        };
    }

    StateFixture f;
    // Reads the fixture's clock, so it must stay declared after f.
    qint64 start = f.scheduler.clock().nowMs();
    std::chrono::milliseconds holdFor{0};
    std::vector<std::pair<qint64, int>> passes;
};

TEST_F(RunLoopTest, PassesRunTheirTasksInOrderOncePerPeriod)
{
    awaitTask(f.state.handleStart(std::vector{recorder(1), recorder(2)}));
    EXPECT_TRUE(f.state.startTime().has_value());
    // Passes start at 0, 1000, 2000 and 3000 ms, and 3500 ms falls between two of them, so two
    // tasks leave eight entries.
    f.scheduler.advance(3500ms);
    EXPECT_EQ(passes,
        (std::vector<std::pair<qint64, int>>{{0, 1}, {0, 2}, {1000, 1}, {1000, 2}, {2000, 1}, {2000, 2}, {3000, 1},
            {3000, 2}}));
}

TEST_F(RunLoopTest, ASecondStartKeepsOneLoopAndTheFirstStartTime)
{
    awaitTask(f.state.handleStart(std::vector{recorder(1)}));
    const auto first = f.state.startTime();
    f.scheduler.advance(500ms);
    // This start comes while the loop runs, so its task is not taken up: after 2100 ms in all
    // there are three passes, all by task 1.
    awaitTask(f.state.handleStart(std::vector{recorder(2)}));
    EXPECT_EQ(f.state.startTime(), first);
    f.scheduler.advance(1600ms);
    EXPECT_EQ(passes, (std::vector<std::pair<qint64, int>>{{0, 1}, {1000, 1}, {2000, 1}}));
}

TEST_F(RunLoopTest, AStopDuringAPassEndsTheLoop)
{
    holdFor = 300ms;
    awaitTask(f.state.handleStart(std::vector{recorder(1)}));
    f.scheduler.advance(1400ms);  // the first pass ended at 300 ms; the second began at 1300 ms and waits
    awaitTask(f.state.handleStop());
    // Left alive, the loop would be released at 1600 ms and start a third pass at 2600 ms, well
    // within these five seconds.
    f.scheduler.advance(5s);
    EXPECT_EQ(passes.size(), 2u);
    EXPECT_FALSE(f.state.isUpdateTimerActive());
    EXPECT_FALSE(f.state.startTime().has_value());
}

TEST_F(RunLoopTest, AFailingTaskIsSkippedAndTheLoopGoesOn)
{
    GlobalState::UpdateTask failing = [&]() -> QCoro::Task<void> {
        passes.push_back({f.scheduler.clock().nowMs() - start, 0});
        throw std::runtime_error("core gone");
        // Never reached, but it makes the lambda a coroutine, so the exception is kept in the
        // returned task and surfaces where that is awaited, not at the call.
        co_return;
    };
    awaitTask(f.state.handleStart(std::vector{failing, recorder(1)}));
    f.scheduler.advance(2500ms);
    EXPECT_EQ(passes,
        (std::vector<std::pair<qint64, int>>{{0, 0}, {0, 1}, {1000, 0}, {1000, 1}, {2000, 0}, {2000, 1}}));
    EXPECT_TRUE(f.state.isUpdateTimerActive());
}

}  // namespace
}  // namespace veskar
