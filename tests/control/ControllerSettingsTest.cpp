/*
 * Checks how controller actions on modes, switches, navigation, logs and links change stored state
 * and reach the core, the disk or the dialogs, and also covers safeRun and ConnectivityManager. A
 * typical test changes a provider directly or through the controller, moves the fake clock past a
 * debounce, then reads the provider, the scripted core's request counts or a fake's record.
 * Requests to the core finish through the event loop, so a wait follows the clock step. Tests that
 * count updateConfig requests mount a relay before the change and unmount it at the end. Tests
 * that need pages, a picker or a launcher build a second AppController over the fixture's state
 * and providers.
 */
#include "ControllerFixture.h"
#include "base/Picker.h"
#include "control/ConnectivityManager.h"
#include "control/LocalAddress.h"
#include "control/PageController.h"
#include "control/SafeRun.h"
#include "control/UrlLauncher.h"
#include "fakes/FakeConnectivity.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeHomeNavigation.h"
#include "fakes/FakeSecretStore.h"
#include "l10n/AppLocalizations.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashMessage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace veskar {
namespace {

/// Records which pages were shown and how.
class FakePages final : public PageController {
public:
    // The record is text, so one list comparison checks the kind of move, the index and the number
    // of moves: jumpToPage(1) gives "jump 1".
    void jumpToPage(int index) override { shown.append(QStringLiteral("jump %1").arg(index)); }
    void animateToPage(int index, std::chrono::milliseconds duration) override
    {
        // The duration is part of the record, so 300 ms to page 2 reads "animate 2 300".
        shown.append(QStringLiteral("animate %1 %2").arg(index).arg(duration.count()));
    }
    QStringList shown;
};

class FakeLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url) override
    {
        // The address is recorded before the result is chosen, so a launch that fails still counts
        // as an attempt.
        launched.append(url.toString());
        return works;
    }
    QStringList launched;
    // Set to false, this makes launch report failure, which lets a test tell a failed launch from
    // a refused link.
    bool works = true;
};

NavigationItem entry(PageLabel label)
{
    NavigationItem item;
    item.label = label;
    // Both modes are listed so that the tests can use the same page indexes at desktop and mobile
    // widths.
    item.modes = {NavigationItemMode::desktop, NavigationItemMode::mobile};
    return item;
}

const FakeHomeNavigation& navigation()
{
    // The fixture receives a pointer to this object, so it has to outlive every fixture; a
    // function-local static lasts until the program ends.
    static const FakeHomeNavigation n = [] {
        FakeHomeNavigation f;
        f.withoutLogs = {entry(PageLabel::dashboard), entry(PageLabel::profiles), entry(PageLabel::tools)};
        // Both lists are equal, so page indexes do not depend on whether logs are shown. With
        // three entries the valid indexes are 0 to 2, and 3 is the first one out of range.
        f.withLogs = f.withoutLogs;
        return f;
    }();
    return n;
}

class ControllerSettingsTest : public ::testing::Test, public ControllerFixture {
protected:
    ControllerSettingsTest() : ControllerFixture(&navigation()) { }

    Mode mode() const { return providers->patchClashConfig.value().mode; }
    void setMode(Mode m)
    {
        // The update works on a copy of the current patch, so the other fields keep the values a
        // test gave them.
        providers->patchClashConfig.update([m](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.mode = m;
            return next;
        });
    }
};

// Modes.

TEST(ModeCycle, RuleGlobalDirectThenRuleAgainAndAnUnknownModeStays)
{
    // The value 7 is cast in to stand outside the cycle; nextMode answers it with nothing instead
    // of falling back to a known mode.
    const struct {
        Mode from;
        std::optional<Mode> next;
    } cases[] = {
        {Mode::rule, Mode::global},
        {Mode::global, Mode::direct},
        {Mode::direct, Mode::rule},
        {static_cast<Mode>(7), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppController::nextMode(c.from), c.next) << static_cast<int>(c.from);
    }
}

TEST_F(ControllerSettingsTest, ThreeModeStepsReturnToTheStartAndAnUnknownModeIsKept)
{
    // Starting from rule, the steps give global, direct, rule. The check after the first step
    // matters: an updateMode that did nothing would also end at the start.
    for (Mode start : {Mode::rule, Mode::global, Mode::direct}) {
        setMode(start);
        controller.updateMode();
        EXPECT_NE(mode(), start);
        controller.updateMode();
        controller.updateMode();
        EXPECT_EQ(mode(), start);
    }
    setMode(static_cast<Mode>(7));
    // The spy is created after setMode, so the change made by the setup is not counted and zero
    // means updateMode itself told nobody.
    QSignalSpy told(&providers->patchClashConfig, &Watchable::changed);
    controller.updateMode();
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(mode(), static_cast<Mode>(7));
}

// Starts each test with a current profile and loaded groups, where the core reports DIRECT as the
// selection of GLOBAL. The profile has to exist first, because the repaired selection is stored in
// its selectedMap.
class GlobalRepairTest : public ControllerSettingsTest {
protected:
    void SetUp() override
    {
        useProfile();
        awaitTask(controller.updateGroups());
        ASSERT_EQ(controller.getSelectedProxyName(QStringLiteral("GLOBAL")), QStringLiteral("DIRECT"));
    }
    // Reads what the profile stores, not what the core reports. Nothing means the map has no
    // GLOBAL entry, which differs from an entry with an empty name. The list must not be empty for
    // constFirst; SetUp sees to that with useProfile.
    std::optional<QString> storedGlobal() const
    {
        const QMap<QString, QString> map = providers->profiles.value().constFirst().selectedMap;
        return map.contains(QStringLiteral("GLOBAL")) ? std::optional(map.value(QStringLiteral("GLOBAL")))
                                                      : std::nullopt;
    }
};

// GLOBAL lists DIRECT, Proxy and HK-01 with DIRECT selected. Changing to global mode is expected
// to pick Proxy, store it in the profile and send it to the core.
TEST_F(GlobalRepairTest, ChangingToGlobalMovesTheGlobalGroupOffDirect)
{
    controller.changeMode(Mode::global);
    EXPECT_EQ(mode(), Mode::global);
    EXPECT_EQ(storedGlobal(), QStringLiteral("Proxy"));
    // The stored selection can be checked at once, but the request reaches the core later, so its
    // count has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return transport.count("changeProxy") == 1; }));
    EXPECT_EQ(transport.lastPayload("changeProxy")["proxy-name"], "Proxy");
    // The clock has not been moved since the change, so the debounced check is still waiting and
    // can be seen as pending.
    EXPECT_TRUE(debouncer.isPending(DebounceTag::addCheckIpNum));
}

// The repair belongs to changeMode. Stepping from rule to global with updateMode arrives at the
// same mode but must leave the selection as it was.
TEST_F(GlobalRepairTest, SteppingIntoGlobalLeavesTheGroupAlone)
{
    setMode(Mode::rule);
    controller.updateMode();
    EXPECT_EQ(mode(), Mode::global);
    // Queued work gets a chance to run first; without this, a request that was merely late would
    // look like no request.
    QCoreApplication::processEvents();
    EXPECT_EQ(storedGlobal(), std::nullopt);
    EXPECT_EQ(transport.count("changeProxy"), 0);
}

// Direct mode leaves GLOBAL untouched, yet the address check is still scheduled, so that step does
// not depend on the repair.
TEST_F(GlobalRepairTest, OtherModesRepairNothing)
{
    controller.changeMode(Mode::direct);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedGlobal(), std::nullopt);
    EXPECT_TRUE(debouncer.isPending(DebounceTag::addCheckIpNum));
}

// Switches.

TEST_F(ControllerSettingsTest, TwoTunSwitchesRestoreThePatchAndSendAtMostTwice)
{
    ClashMessage messages(scheduler.clock());
    ClashManager relay(core, messages, controller);
    controller.mountEventRelay(relay);
    // The whole patch is kept for comparison, so a switch that disturbed any other field would
    // fail as well.
    const ClashConfig before = providers->patchClashConfig.value();

    // Both within the debounce: one send.
    controller.updateTun();
    EXPECT_TRUE(providers->patchClashConfig.value().tun.enable);
    controller.updateTun();
    // The patch equals its starting value again, yet one send is still expected below: the
    // debounce merges the two changes but does not cancel them.
    EXPECT_EQ(providers->patchClashConfig.value(), before);
    advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 1; }));

    // Apart: one send each.
    controller.updateTun();
    // 700 ms is longer than the 600 ms debounce, so this switch is sent before the next one is
    // made. The counts add up over the test: one from the merged pair, then two, then three.
    advance(700ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 2; }));
    controller.updateTun();
    advance(700ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 3; }));
    EXPECT_EQ(providers->patchClashConfig.value(), before);
    // The relay is a local that refers to the controller and the core, both fixture members, so it
    // is unmounted while all of them are still alive.
    relay.unmount();
}

// The road of a stored core setting to the core.

TEST_F(ControllerSettingsTest, ChangesWithinTheDebounceReachTheCoreAsOneWholePatch)
{
    ClashMessage messages(scheduler.clock());
    ClashManager relay(core, messages, controller);
    controller.mountEventRelay(relay);
    // Takes the patch by value so that each caller can edit a single field in place; returning it
    // stores the result.
    const auto write = [this](std::function<void(ClashConfig&)> change) {
        providers->patchClashConfig.update([&change](ClashConfig next) -> std::optional<ClashConfig> {
            change(next);
            return next;
        });
    };
    write([](ClashConfig& c) { c.logLevel = LogLevel::debug; });
    advance(200ms);
    write([](ClashConfig& c) { c.dns.enhancedMode = DnsMode::redirHost; });
    advance(200ms);
    write([](ClashConfig& c) { c.mixedPort = 17890; });
    // The writes fall at 0, 200 and 400 ms, so this step ends at 999 ms. A debounce counted from
    // the first write would have fired at 600 ms; zero requests here show that each write restarts
    // it, and the next millisecond completes 600 ms after the last one.
    advance(599ms);
    EXPECT_EQ(transport.count("updateConfig"), 0);
    advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 1; }));
    // Waiting on shows that the earlier writes left no timers behind that would send again.
    advance(2s);
    EXPECT_EQ(transport.count("updateConfig"), 1);
    const nlohmann::json sent = transport.lastPayload("updateConfig");
    EXPECT_TRUE(sent["params"]["is-patch"].get<bool>());
    EXPECT_EQ(sent["config"]["log-level"], "debug");
    EXPECT_EQ(sent["config"]["dns"]["enhanced-mode"], "redir-host");
    EXPECT_EQ(sent["config"]["mixed-port"], 17890);
    // No write touched tun, so its presence shows that the request carries the whole patch and not
    // just the three changed fields.
    EXPECT_TRUE(sent["config"].contains("tun"));
    relay.unmount();
}

TEST_F(ControllerSettingsTest, AnEqualWriteSendsNothing)
{
    ClashMessage messages(scheduler.clock());
    ClashManager relay(core, messages, controller);
    controller.mountEventRelay(relay);
    // The updater returns a value, not nothing, so it is the comparison with the stored value that
    // has to stop this write.
    providers->patchClashConfig.update([](ClashConfig c) -> std::optional<ClashConfig> { return c; });
    providers->overrideDns.set(providers->overrideDns.value());
    // Only the order of a map differs: the same hosts and policies.
    providers->patchClashConfig.update([](ClashConfig c) -> std::optional<ClashConfig> {
        StringMap reversed;
        const QList<StringMap::Entry> entries = c.dns.nameserverPolicy.entries();
        // The entries go back in from last to first, so the comparison has to ignore insertion
        // order for this write to count as no change.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            reversed.insert(it->first, it->second);
        }
        c.dns.nameserverPolicy = reversed;
        return c;
    });
    // Two seconds is well past the 600 ms debounce, so a send started by one of the three writes
    // would have shown up.
    advance(2s);
    EXPECT_EQ(transport.count("updateConfig"), 0);
    relay.unmount();
}

// The addresses sent for tun depend on the stored patch and also on the route mode in the network
// settings, so a change of either has to lead to a new send.
TEST_F(ControllerSettingsTest, ARouteModeChangeReachesTheCore)
{
    ClashMessage messages(scheduler.clock());
    ClashManager relay(core, messages, controller);
    controller.mountEventRelay(relay);
    providers->patchClashConfig.update([](ClashConfig c) -> std::optional<ClashConfig> {
        c.tun.routeAddress = {QStringLiteral("10.9.0.0/16")};
        return c;
    });
    advance(700ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 1; }));
    // The changed patch is sent, but in the initial route mode the core does not get the stored
    // address list as it stands.
    EXPECT_NE(transport.lastPayload("updateConfig")["config"]["tun"]["route-address"],
        nlohmann::json::array({"10.9.0.0/16"}));

    // The patch itself is unchanged here. The second send comes from the route mode alone, and now
    // the stored list goes out exactly as written.
    providers->networkSetting.update([](NetworkProps n) -> std::optional<NetworkProps> {
        n.routeMode = RouteMode::config;
        return n;
    });
    advance(700ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 2; }));
    EXPECT_EQ(transport.lastPayload("updateConfig")["config"]["tun"]["route-address"],
        nlohmann::json::array({"10.9.0.0/16"}));

    // The other network settings do not concern the core's configuration.
    providers->networkSetting.update([](NetworkProps n) -> std::optional<NetworkProps> {
        // This changes the same provider as the route mode did, so the relay has to react to the
        // part that matters and not to each change of the network settings.
        n.systemProxy = !n.systemProxy;
        return n;
    });
    advance(2s);
    EXPECT_EQ(transport.count("updateConfig"), 2);
    relay.unmount();
}

TEST_F(ControllerSettingsTest, SwitchesFlipOneFieldAndKeepTheRest)
{
    // Fields next to the switches are moved off their initial values first; otherwise a switch
    // that rebuilt the settings from defaults could pass unnoticed.
    providers->networkSetting.update([](const NetworkProps& n) -> std::optional<NetworkProps> {
        NetworkProps next = n;
        next.bypassDomain = {QStringLiteral("example.org")};
        return next;
    });
    providers->appSetting.update([](const AppSettingProps& a) {
        std::optional<AppSettingProps> next(std::in_place, a);
        next->minimizeOnExit = !a.minimizeOnExit;
        return next;
    });
    const NetworkProps network = providers->networkSetting.value();
    const AppSettingProps app = providers->appSetting.value();

    controller.updateSystemProxy();
    // The expected value is the earlier copy with one field flipped, so comparing whole objects
    // also proves that the other fields were kept.
    NetworkProps expectedNetwork = network;
    expectedNetwork.systemProxy = !network.systemProxy;
    EXPECT_EQ(providers->networkSetting.value(), expectedNetwork);

    controller.updateAutoLaunch();
    AppSettingProps expectedApp = app;
    expectedApp.autoLaunch = !app.autoLaunch;
    EXPECT_EQ(providers->appSetting.value(), expectedApp);

    controller.updateSystemProxy();
    controller.updateAutoLaunch();
    EXPECT_EQ(providers->networkSetting.value(), network);
    EXPECT_EQ(providers->appSetting.value(), app);
}

// A setting changed in the window is on disk soon after, without an exit: a crash or a killed
// process keeps it. A burst of changes is written once, when it has settled.
struct SavedChangeCase {
    // It also becomes the suffix of the generated test name, so it may hold only letters, digits
    // and underscores and must be unique in the suite.
    const char* name;
    // Runs twice in a test, so it must be repeatable. The network case appends and so really
    // changes the value again, while corePatch writes the same port a second time.
    std::function<void(StateProviders&)> change;
    // Has to be false for the configuration as it was before the change, or the early check would
    // fail.
    std::function<bool(const Config&)> saved;
};

class SavedChangeTest : public ::testing::TestWithParam<SavedChangeCase>, public ControllerFixture { };

TEST_P(SavedChangeTest, ReachesTheFileOnceTheChangesSettle)
{
    const auto onDisk = [this] {
        // A second Preferences over the same file, with a secret store of its own, reads what was
        // written and cannot be answered from the fixture's own objects.
        FakeSecretStore otherSecrets;
        Preferences reader(Preferences::Settings{preferences.filePath(), QStringLiteral("tolmir"), {}}, otherSecrets);
        return awaitTask(reader.getConfig());
    };
    GetParam().change(*providers);
    // The changes fall at 0 and 500 ms, the early check at 1000 ms and the final one at 1600 ms,
    // so the save has to happen between the two checks.
    advance(500ms);
    GetParam().change(*providers);
    advance(500ms);
    const std::optional<Config> early = onDisk();
    // A file that cannot be read yet and a file with the old settings both count as not saved.
    EXPECT_FALSE(early && GetParam().saved(*early)) << "saved before the changes settled";
    advance(600ms);
    const std::optional<Config> stored = onDisk();
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(GetParam().saved(*stored));
}

INSTANTIATE_TEST_SUITE_P(Settings, SavedChangeTest,
    ::testing::Values(SavedChangeCase{"network",
                          [](StateProviders& p) {
                              p.networkSetting.update([](const NetworkProps& n) -> std::optional<NetworkProps> {
                                  NetworkProps next = n;
                                  next.bypassDomain.append(QStringLiteral("example.org"));
                                  return next;
                              });
                          },
                          [](const Config& c) {
                              return c.networkProps.bypassDomain.contains(QStringLiteral("example.org"));
                          }},
        SavedChangeCase{"corePatch",
            [](StateProviders& p) {
                p.patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
                    ClashConfig next = c;
                    next.mixedPort = 17891;
                    return next;
                });
            },
            [](const Config& c) {
                return c.patchClashConfig.mixedPort == 17891;
            }},
        SavedChangeCase{"profiles",
            [](StateProviders& p) { p.profiles.setProfile(StateFixture::profile(QStringLiteral("kept"))); },
            [](const Config& c) {
                // The empty check comes first because indexing an empty list is not allowed.
                return !c.profiles.isEmpty() && c.profiles[0].id == QStringLiteral("kept");
            }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ControllerSettingsTest, VisibilityTogglesTheWindow)
{
    window.visible = true;
    controller.updateVisible();
    EXPECT_FALSE(window.visible);
    controller.updateVisible();
    EXPECT_TRUE(window.visible);
}

// Navigation and window facts.

TEST_F(ControllerSettingsTest, ToPageStoresTheLabelAndMovesThePages)
{
    FakePages pages;
    AppController::Services services{&state, providers.get(), selectors.get(), &core, nullptr, &profileFiles,
        &debouncer, &status, &helper, &dialogs, &loading, &window, &desktop, &account};
    // The fixture's controller has no pages, so a second one gets them. It shares the providers,
    // which is why the label can still be read from the fixture, and it is declared after the
    // pages so that it goes first.
    services.pages = &pages;
    AppController withPages(services);
    const struct {
        const char* name;
        double width;
        // It matters only at mobile width: at 1000 the page jumps although the setting is on,
        // while at 400 the setting decides.
        bool animateSetting;
        // The caller's own request to animate; it wins at desktop width even with the setting off.
        bool hasAnimate;
        int index;
        std::optional<PageLabel> label;  // nothing: nothing changes
        QString shown;
    } cases[] = {
        {"desktop jumps", 1000, true, false, 1, PageLabel::profiles, QStringLiteral("jump 1")},
        {"asked to animate", 1000, false, true, 2, PageLabel::tools, QStringLiteral("animate 2 300")},
        {"mobile animates when set", 400, true, false, 0, PageLabel::dashboard, QStringLiteral("animate 0 300")},
        {"mobile jumps when not set", 400, false, false, 1, PageLabel::profiles, QStringLiteral("jump 1")},
        {"index equal to the count", 1000, true, false, 3, std::nullopt, {}},
        {"negative index", 1000, true, false, -1, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        providers->viewWidth.set(c.width);
        providers->appSetting.update([&c](const AppSettingProps& a) {
            std::optional<AppSettingProps> next(std::in_place, a);
            next->isAnimateToPage = c.animateSetting;
            return next;
        });
        // This label is not among the three navigation entries, so a successful move must replace
        // it, and a rejected index such as 3 or -1 must leave it in place.
        providers->currentPageLabel.set(PageLabel::connections);
        pages.shown.clear();
        withPages.toPage(c.index, c.hasAnimate);
        EXPECT_EQ(providers->currentPageLabel.value(), c.label.value_or(PageLabel::connections)) << c.name;
        EXPECT_EQ(pages.shown, c.label ? QStringList{c.shown} : QStringList{}) << c.name;
    }
}

TEST_F(ControllerSettingsTest, ViewWidthIsStoredAfterTheCurrentEvent)
{
    providers->viewWidth.set(800);
    controller.updateViewWidth(420);
    // The new width is not visible when the call returns; it is stored from the event loop, so a
    // caller must not read it back straight away.
    EXPECT_EQ(providers->viewWidth.value(), 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(providers->viewWidth.value(), 420);
}

TEST_F(ControllerSettingsTest, LocalAddressIsClearedThenLookedUpAfterThePause)
{
    providers->localIp.assign(QStringLiteral("10.0.0.9"));
    // The task runs up to its first wait during the call, so the old address is already cleared on
    // the next line. It is kept in a variable while the pause runs on the fake clock.
    auto lookup = controller.updateLocalIp();
    EXPECT_EQ(providers->localIp.value(), std::nullopt);
    advance(299ms);
    EXPECT_EQ(providers->localIp.value(), std::nullopt);
    // This completes 300 ms; at 299 ms the address was still empty.
    advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return providers->localIp.value().has_value(); }));
    // Compared with a direct lookup instead of a fixed address, as the result depends on the
    // machine running the test.
    EXPECT_EQ(providers->localIp.value(), LocalAddress::preferredIp());
}

TEST_F(ControllerSettingsTest, HotKeysAreReplacedByActionOrAdded)
{
    HotKeyAction start;
    start.action = HotAction::start;
    start.key = 4;
    HotKeyAction mode;
    mode.action = HotAction::mode;
    mode.key = 5;
    controller.updateOrAddHotKeyAction(start);
    controller.updateOrAddHotKeyAction(mode);
    // The same action with a new key and modifier replaces the old entry at its place. The list
    // stays start, mode with two entries; appending would give three.
    start.key = 6;
    start.modifiers = {KeyboardModifier::control};
    controller.updateOrAddHotKeyAction(start);
    EXPECT_EQ(providers->hotKeyActions.value(), (QList<HotKeyAction>{start, mode}));
}

TEST_F(ControllerSettingsTest, TrayIsRebuiltFromTheTrayState)
{
    controller.updateTray();
    ASSERT_EQ(desktop.trays.size(), 1U);
    // The fake keeps the state it was given, so the tray is checked against the selector's value
    // and not against a drawn menu.
    EXPECT_EQ(desktop.trays.back(), selectors->trayState.value());
}

// The client log and its export.

TEST_F(ControllerSettingsTest, ClientLinesKeepTheirPrefixInTheLogList)
{
    controller.log(QStringLiteral("save preferences"));
    ASSERT_EQ(providers->logs.value().size(), 1);
    const Log& line = providers->logs.value()[0];
    EXPECT_EQ(line.logLevel(), LogLevel::info);
    EXPECT_EQ(line.payload(), QStringLiteral("[Client] save preferences"));

    // Once the state is set to service mode, log adds nothing, so the count stays at the one line
    // written before.
    state.setService(true);
    controller.log(QStringLiteral("in service mode"));
    EXPECT_EQ(providers->logs.value().size(), 1);
}

TEST(LogExport, OneLinePerRecordWithoutAFinalLineFeed)
{
    // The 89 milliseconds check the zero padding: they have to appear as .089.
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const QList<Log> three{Log(LogLevel::info, QStringLiteral("a"), at), Log(LogLevel::error, std::nullopt, at),
        Log(LogLevel::warning, QStringLiteral("ü"), at)};
    // Covers a missing payload, written as null, and a letter outside ASCII, written as the two
    // UTF-8 bytes c3 bc. Three records are joined by two line feeds.
    const QByteArray text = AppController::logsExportText(three);
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_EQ(text,
        QByteArray("Log{logLevel: LogLevel.info, payload: a, dateTime: 2026-03-04 05:06:07.089}\n"
                   "Log{logLevel: LogLevel.error, payload: null, dateTime: 2026-03-04 05:06:07.089}\n"
                   "Log{logLevel: LogLevel.warning, payload: \xc3\xbc, dateTime: 2026-03-04 05:06:07.089}"));
    EXPECT_EQ(AppController::logsExportText({}), QByteArray());
}

TEST_F(ControllerSettingsTest, ExportSavesThroughTheDialogOrWritesNothingWhenCancelled)
{
    FakeFileDialogs files;
    Picker picker(files, dir.filePath(QStringLiteral("downloads")));
    AppController::Services services{&state, providers.get(), selectors.get(), &core, nullptr, &profileFiles,
        &debouncer, &status, &helper, &dialogs, &loading, &window, &desktop, &account};
    services.picker = &picker;
    AppController exporter(services);
    exporter.addLog(Log(LogLevel::info, QStringLiteral("one")));
    exporter.addLog(Log(LogLevel::info, QStringLiteral("two")));
    exporter.addLog(Log(LogLevel::info, QStringLiteral("three")));

    // The fake dialog has no saved path yet, which acts as a cancelled dialog: a name is proposed,
    // the export returns false and the downloads folder stays empty.
    EXPECT_FALSE(awaitTask(exporter.exportLogs()));
    ASSERT_EQ(files.proposed.size(), 1);
    // The date comes from the fake clock in local time, so the expected file name does not depend
    // on the day the test runs.
    const QString today = scheduler.clock().now().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(QFileInfo(files.proposed[0]).fileName(), QStringLiteral("Quorvel_") + today + QStringLiteral(".log"));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("downloads"))).isEmpty());

    // The test does not create the out folder itself; it only names a path inside it.
    files.saved = dir.filePath(QStringLiteral("out/export.log"));
    EXPECT_TRUE(awaitTask(exporter.exportLogs()));
    QFile saved(*files.saved);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << files.proposed.join(QLatin1Char(' ')).toStdString() << " | "
                                                 << QDir(dir.path()).entryList().join(QLatin1Char(' ')).toStdString();
    const QList<QByteArray> lines = saved.readAll().split('\n');
    // A line feed after the last record would make the split return a fourth, empty element.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains("payload: three"));
}

// External links.

TEST_F(ControllerSettingsTest, OnlyWebLinksAreOfferedAndOnlyConsentOpensThem)
{
    FakeLauncher launcher;
    AppController::Services services{&state, providers.get(), selectors.get(), &core, nullptr, &profileFiles,
        &debouncer, &status, &helper, &dialogs, &loading, &window, &desktop, &account};
    services.urlLauncher = &launcher;
    AppController links(services);
    const QString refused = appLocalizations().unableToOpenLink();
    const struct {
        const char* url;
        // No value stands for a question left without an answer, which must not open the link any
        // more than a no does.
        std::optional<bool> answer;
        // Whether the link passes the check and leads to a question. The refused rows all have
        // true as their answer, so it cannot be the dialog that stops them.
        bool asked;
        bool opened;
    } cases[] = {
        {"https://example.org/help", true, true, true},
        {"HTTP://example.org", true, true, true},
        {"https://example.org/help", false, true, false},
        {"https://example.org/help", std::nullopt, true, false},
        {"file:///etc/passwd", true, false, false},
        {"javascript:alert(1)", true, false, false},
        {"ftp://example.org/a", true, false, false},
        {"C:\\Windows\\system32\\calc.exe", true, false, false},
        {"https://", true, false, false},
        {"example.org", true, false, false},
        {"", true, false, false},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialogs.notices.clear();
        dialogs.confirmTexts.clear();
        launcher.launched.clear();
        dialogs.answer = c.answer;
        const bool opened = awaitTask(links.openUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(opened, c.opened) << c.url;
        EXPECT_EQ(launcher.launched.size(), c.opened ? 1 : 0) << c.url;
        EXPECT_EQ(dialogs.messages.size(), c.asked ? 1 : 0) << c.url;
        if (c.asked) {
            EXPECT_EQ(dialogs.messages[0],
                appLocalizations().externalLink() + QStringLiteral(": ") + QString::fromUtf8(c.url));
            EXPECT_EQ(dialogs.confirmTexts[0], appLocalizations().go());
        } else {
            EXPECT_EQ(dialogs.notices, QStringList{refused}) << c.url;
        }
    }
    // The link is valid and confirmed, but the launch fails; the user gets the same notice as for
    // a refused link and the result is false.
    launcher.works = false;
    dialogs.answer = true;
    dialogs.notices.clear();
    EXPECT_FALSE(awaitTask(links.openUrl(QStringLiteral("https://example.org"))));
    EXPECT_EQ(dialogs.notices, QStringList{refused});
}

// Guarded calls.

TEST(SafeRun, AFailureBecomesOneToastOrOneDialog)
{
    const QString tip = appLocalizations().tip();
    // A silent failure goes to notices, any other to messages as title, colon and text. Without a
    // title the localized tip is used, and success leaves both lists empty.
    const struct {
        const char* name;
        bool fails;
        bool silence;
        std::optional<QString> title;
        QStringList notices;
        QStringList messages;
    } cases[] = {
        {"success", false, true, std::nullopt, {}, {}},
        {"silent failure", true, true, std::nullopt, {QStringLiteral("broken")}, {}},
        {"failure without a title", true, false, std::nullopt, {}, {tip + QStringLiteral(": broken")}},
        {"failure with a title", true, false, QStringLiteral("Update"), {}, {QStringLiteral("Update: broken")}},
    };
    for (const auto& c : cases) {
        FakeAppDialogs dialogs;
        const bool fails = c.fails;
        // The function is a coroutine that reads its capture from the lambda object, so that
        // object has to live until the task ends; awaiting within the same expression ensures it.
        const std::optional<int> result = awaitTask(safeRun(
            &dialogs,
            [fails]() -> QCoro::Task<int> {
                if (fails) {
                    throw std::runtime_error("broken");
                }
                co_return 7;
            },
            c.silence, c.title));
        EXPECT_EQ(result, fails ? std::nullopt : std::optional(7)) << c.name;
        EXPECT_EQ(dialogs.notices, c.notices) << c.name;
        EXPECT_EQ(dialogs.messages, c.messages) << c.name;
    }
}

TEST(SafeRun, AFunctionWithoutAResultTellsWhetherItRanAndUnknownFailuresHaveAText)
{
    FakeAppDialogs dialogs;
    EXPECT_TRUE(awaitTask(safeRun(&dialogs, []() -> QCoro::Task<void> { co_return; })));
    EXPECT_FALSE(awaitTask(safeRun(&dialogs, []() -> QCoro::Task<void> {
        // An int is not a std::exception and has no message to show, so the fixed text "unknown
        // error" is expected in its place.
        throw 42;
        // Never reached, but it makes the lambda a coroutine. Without it the throw would leave the
        // call itself instead of being carried by the returned task.
        co_return;
    })));
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("unknown error")});
    // Without dialogs the failure is still caught and shows up only in the false result.
    EXPECT_FALSE(awaitTask(safeRun(nullptr, []() -> QCoro::Task<void> {
        throw std::runtime_error("nobody sees it");
        co_return;
    })));
}

// Connectivity.

TEST(Connectivity, EveryChangeOfTheKindsCallsBackOnceUntilTheManagerGoes)
{
    // The starting kind is ethernet, so the first report of none is a change. Repeating none is
    // not, and wifi with vpn is the second change, which gives two calls in all.
    FakeConnectivity connectivity({QStringLiteral("ethernet")});
    int calls = 0;
    auto manager = std::make_unique<ConnectivityManager>(connectivity, [&calls] { ++calls; });
    connectivity.report({QStringLiteral("none")});
    EXPECT_EQ(calls, 1);
    connectivity.report({QStringLiteral("none")});
    EXPECT_EQ(calls, 1);
    connectivity.report({QStringLiteral("wifi"), QStringLiteral("vpn")});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(connectivity.kinds(), (QStringList{QStringLiteral("wifi"), QStringLiteral("vpn")}));
    // The source outlives the manager here, so the next report, though a change, must no longer
    // reach the callback.
    manager.reset();
    connectivity.report({QStringLiteral("ethernet")});
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace veskar
