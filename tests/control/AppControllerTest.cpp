/*
 * Drives an AppController through start-up, exit, the proxy run, profile applies and proxy
 * selection, with fakes around it supplied by ControllerFixture. A test scripts the core's
 * answers, calls the controller, and then reads the requests that were sent, the provider values,
 * the apply status and what the fake window and dialogs recorded. Debounces, timers and time-outs
 * run on a fake clock that moves only through advance. Replies still come through the event loop,
 * so waitUntil follows where work goes on after a call or a step of the clock.
 */
#include "ControllerFixture.h"
#include "fakes/FreePort.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace veskar {
namespace {

// The fixture is a separate base class, so the parameterised suites below can combine it with
// their own GoogleTest base.
class AppControllerTest : public ::testing::Test, public ControllerFixture { };

// Life cycle.

TEST_F(AppControllerTest, ConcurrentInitialisationsShareOneAttempt)
{
    transport.answer("getIsInit", false);
    // Both calls are made before either is awaited, so the second finds the first still under way
    // and must join it.
    auto first = controller.initCore();
    auto second = controller.initCore();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_EQ(transport.count("setState"), 1);
    EXPECT_EQ(transport.count("initClash"), 1);
}

TEST_F(AppControllerTest, AnInitialisedCoreIsLeftAlone)
{
    // No answer for getIsInit is scripted here: the core reports itself as initialised unless told
    // otherwise.
    EXPECT_TRUE(awaitTask(controller.initCore()));
    EXPECT_EQ(transport.count("setState"), 0);
    EXPECT_EQ(transport.count("initClash"), 0);
}

// A sign-out or an exit can take the controller away while an apply waits for the core; the
// apply then ends without touching the controller or the status it would have set.
TEST_F(AppControllerTest, AnApplyOutlivingItsControllerTouchesNothing)
{
    useProfile();
    // Silence keeps the request open, which leaves the apply suspended at a known point.
    transport.silent("updateConfig");
    // A controller of its own, because the one in the fixture cannot be destroyed in the middle of
    // a test.
    auto leaving = std::make_unique<AppController>(AppController::Services{&state, providers.get(), selectors.get(),
                                                       &core, nullptr, &profileFiles, &debouncer, &status, &helper,
                                                       &dialogs, &loading, &window, &desktop, &account, &paths},
        AppController::Settings{});
    auto apply = leaving->applyProfile(true);
    // The controller may go only once the request is out; earlier the apply would not yet be
    // waiting for the core.
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 1; }));
    ASSERT_EQ(status.value().phase, CoreConfigPhase::applying);
    const quint64 sequence = status.value().applySequence;
    leaving.reset();
    // The core's silence ends the request; the apply resumes with its controller gone.
    ASSERT_TRUE(waitUntil([&] { return transport.pendingCount() == 0; }));
    // Lets the resumed coroutine run to its end, so that the checks below see anything it might
    // still do.
    QCoreApplication::processEvents();
    EXPECT_EQ(status.value().phase, CoreConfigPhase::applying);
    EXPECT_EQ(status.value().applySequence, sequence);
    EXPECT_EQ(status.value().failedSequence, 0u);
    // Reading the groups is what follows an accepted configuration, so a count of 0 shows that the
    // apply went no further.
    EXPECT_EQ(transport.count("getProxies"), 0);
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

struct DamagedStoreCase {
    // Empty when the dialog was closed without a choice, which must count as no consent.
    std::optional<bool> answer;
    bool deleted;
};

class DamagedStoreTest : public ::testing::TestWithParam<DamagedStoreCase> { };

TEST_P(DamagedStoreTest, TheApplicationEndsAndDeletesTheFileOnlyWithConsent)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared_preferences.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This is not valid JSON. It has to be on disk before the preferences are read, so the
        // test builds its objects itself instead of using ControllerFixture.
        file.write("{ damaged");
    }
    FakeSecretStore secrets;
    FakeScheduler scheduler;
    Preferences preferences(Preferences::Settings{path, QStringLiteral("tolmir"), {}}, secrets);
    GlobalState state(GlobalState::Settings{QStringLiteral("1"), 7890, QStringLiteral("0.0.0.0:1053"), 1s, {}, {}},
        preferences, scheduler);
    awaitTask(state.initApp(10, 800));
    StateProviders providers(state);
    StateSelectors selectors(providers, nullptr);
    ScriptedCore transport;
    AppPath::Sources sources;
    sources.appSupportDir = folder.filePath(QStringLiteral("support"));
    AppPath paths(sources);
    ClashCore core(transport, paths, scheduler.clock(), nullptr);
    Debouncer debouncer(scheduler);
    CoreConfigStatusNotifier status(scheduler.clock());
    FakeAppDialogs dialogs;
    dialogs.answer = GetParam().answer;
    FakeAppWindow window;
    // Several services are null: the start-up must end at the damaged store before it needs any of
    // them.
    AppController controller(AppController::Services{&state, &providers, &selectors, &core, nullptr, nullptr,
        &debouncer, &status, nullptr, &dialogs, nullptr, &window, nullptr, nullptr});

    awaitTask(controller.init());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(QFile::exists(path), !GetParam().deleted);
    // The application exits with code 0 whatever the answer; the answer decides only whether the
    // file survives.
    EXPECT_EQ(window.exitCodes, std::vector<int>{0});
    EXPECT_FALSE(providers.init.value());
    EXPECT_EQ(transport.count("updateConfig"), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, DamagedStoreTest,
    ::testing::Values(DamagedStoreCase{true, true}, DamagedStoreCase{false, false},
        DamagedStoreCase{std::nullopt, false}));

TEST_F(AppControllerTest, StartUpAppliesStartsWhenAskedAndShowsTheWindow)
{
    useProfile();
    AppSettingProps app = providers->appSetting.value();
    // autoRun makes the start-up also start the proxy, which is why a start time is expected
    // below.
    app.autoRun = true;
    providers->appSetting.set(app);
    awaitTask(controller.init());
    EXPECT_TRUE(status.value().ready);
    EXPECT_TRUE(state.startTime().has_value());
    EXPECT_TRUE(providers->init.value());
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(desktop.trays.size(), 1u);
    EXPECT_EQ(desktop.updateChecks, 1);
    // The global group was left on DIRECT: it is moved to its first other member and saved.
    EXPECT_EQ(providers->profiles.value().constFirst().selectedMap.value(QStringLiteral("GLOBAL")),
        QStringLiteral("Proxy"));
    // Saving is part of the start-up here, with no debounce to wait for.
    EXPECT_TRUE(awaitTask(preferences.getConfig()).has_value());
    // Stops the run, so no update timer is left armed when the fixture is taken down.
    awaitTask(controller.updateStatus(false));
}

TEST_F(AppControllerTest, CloseWithMinimiseHidesAndSavesAfterTheDebounce)
{
    window.visible = true;
    // No setting is changed first, so minimising on close is what the fixture's settings ask for.
    awaitTask(controller.handleBackOrExit());
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(awaitTask(preferences.getConfig()).has_value());
    // The save is due 600 ms after the close: at 599 ms there is still nothing, and one more
    // millisecond brings it.
    advance(599ms);
    EXPECT_FALSE(awaitTask(preferences.getConfig()).has_value());
    advance(1ms);
    EXPECT_TRUE(awaitTask(preferences.getConfig()).has_value());
    EXPECT_TRUE(window.exitCodes.empty());
}

TEST_F(AppControllerTest, CloseWithoutMinimiseExits)
{
    AppSettingProps app = providers->appSetting.value();
    app.minimizeOnExit = false;
    providers->appSetting.set(app);
    window.visible = true;
    QSignalSpy finished(&controller, &AppController::exitFinished);
    auto close = controller.handleBackOrExit();
    // The end of an exit is told by the signal, so the test waits for that and not for the
    // returned task.
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(window.exitCodes, std::vector<int>{0});
    EXPECT_EQ(desktop.systemProxyStops, 1);
}

TEST_F(AppControllerTest, ExitClearsTheSystemProxyAndSavesBeforeWaitingOnTheCore)
{
    useProfile();
    // The proxy must be running, so that the exit has a listener and a system proxy to clean up.
    awaitTask(controller.updateStatus(true));
    // From now on the core answers nothing.
    for (const char* m : {"stopListener", "shutdown", "getTraffic", "getTotalTraffic"}) {
        transport.silent(m);
    }
    QSignalSpy finished(&controller, &AppController::exitFinished);
    const qint64 began = scheduler.clock().nowMs();
    auto first = controller.handleExit();
    auto second = controller.handleExit();  // asked twice: runs once
    // No event loop has run since the calls, so the system proxy is cleared before the exit first
    // waits for anything. The count of 1 also shows that the second call did not repeat it.
    EXPECT_EQ(desktop.systemProxyStops, 1);
    // The save is complete although the core has not answered, so a hanging core cannot cost the
    // user the settings.
    EXPECT_TRUE(awaitTask(preferences.getConfig()).has_value());
    // The clean-up waits are bounded: stepping the fake clock ends the exit within its limit.
    for (int i = 0; i < 30 && finished.isEmpty(); ++i) {
        // 30 steps of 100 ms make 3000 ms, the limit checked below. After each step the coroutines
        // get up to 20 ms of real time to react.
        advance(100ms);
        waitUntil([&] { return !finished.isEmpty(); }, 20);
    }
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(window.exitCodes, std::vector<int>{0});
    EXPECT_LE(scheduler.clock().nowMs() - began, 3000);
    // The core is stopped; the helper service itself is left running.
    EXPECT_EQ(helper.coreStops, 1);
}

TEST_F(AppControllerTest, ExitWithAnAnsweringCoreStopsTheCoreThenTheHelpersCore)
{
    QSignalSpy finished(&controller, &AppController::exitFinished);
    awaitTask(controller.handleExit());
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(transport.shutdowns, 1);
    EXPECT_EQ(helper.coreStops, 1);
    EXPECT_EQ(helper.cleanUps, 1);
    EXPECT_EQ(desktop.systemProxyStops, 1);
    EXPECT_EQ(window.exitCodes, std::vector<int>{0});
    // Goes well past the limit of the exit, to show that no second exit follows.
    advance(5s);
    EXPECT_EQ(window.exitCodes, std::vector<int>{0});  // the forced exit was disarmed
}

// The proxy run.

TEST_F(AppControllerTest, StartPublishesRunTimeAndTrafficEverySecond)
{
    awaitTask(controller.updateStatus(true));
    // The first pass runs at once and arms the timer only when it ends.
    ASSERT_TRUE(waitUntil([&] { return state.isUpdateTimerActive(); }));
    for (int i = 0; i < 7; ++i) {
        advance(500ms);
        // Each pass waits for the core; the next is armed once it has ended.
        ASSERT_TRUE(waitUntil([&] { return state.isUpdateTimerActive(); }));
    }
    // Seven steps of 500 ms reach 3.5 s. Passes ran at 0, 1, 2 and 3 s, which gives four readings,
    // and the last one published 3000 ms as the run time.
    EXPECT_EQ(providers->traffics.value().size(), 4);
    EXPECT_EQ(providers->runTime.value(), 3000);
    EXPECT_EQ(providers->totalTraffic.value().up.value(), 100);
    EXPECT_EQ(account.contexts, std::vector<bool>{true});
    awaitTask(controller.updateStatus(false));
}

TEST_F(AppControllerTest, StopResetsTheFiguresAndTheCoreInOrder)
{
    awaitTask(controller.updateStatus(true));
    // Waits for one reading, so the stop has figures to clear.
    waitUntil([&] { return providers->traffics.value().size() == 1; });
    awaitTask(controller.updateStatus(false));
    EXPECT_TRUE(providers->traffics.value().isEmpty());
    EXPECT_EQ(providers->totalTraffic.value().up.value(), 0);
    EXPECT_EQ(providers->runTime.value(), std::nullopt);
    // The traffic requests are left out because they come with the timer, and their place among
    // the others is not fixed.
    EXPECT_EQ(transport.sentWithout({"getTraffic", "getTotalTraffic"}),
        (std::vector<std::string>{"startListener", "stopListener", "resetTraffic"}));
    EXPECT_EQ(account.contexts, (std::vector<bool>{true, false}));
    advance(5s);
    // Five more seconds bring no further reading, so the stop also ended the loop.
    EXPECT_EQ(transport.count("getTraffic"), 1);
}

// A start the core refuses, or does not answer, must not count as running: the system proxy
// follows the run time and would point at a closed port. The core is told to drop the start, so
// the next configuration it takes opens no listener, and a port held by another program is
// named in the user's language.
struct RefusedStartCase {
    const char* name;
    bool silent;
    /// Another program listens on the mixed port.
    bool portTaken;
    const char* locale;
};

class RefusedStartTest : public ::testing::TestWithParam<RefusedStartCase>, public ControllerFixture {
public:
    // The language is shared by the whole process, so it is set for each case and the destructor
    // puts English back for later tests.
    RefusedStartTest()
    {
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(GetParam().locale), std::nullopt, std::nullopt});
        providers->patchClashConfig.update([this](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.mixedPort = port;
            return next;
        });
    }
    ~RefusedStartTest() override { AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt}); }

    // Members are initialised before the constructor body runs, so the port is known when the
    // constructor writes it into the configuration. It is free at first, so only the portTaken
    // cases find it occupied.
    const int port = freeLoopbackPort();
};

TEST_P(RefusedStartTest, TheProxyStaysStoppedWithAMessage)
{
    // No answer and an answer of false must both end as a failed start.
    if (GetParam().silent) {
        transport.silent("startListener");
    } else {
        transport.answer("startListener", false);
    }
    QTcpServer other;
    if (GetParam().portTaken) {
        // The scripted core says only false, so the taken port has to be discovered apart from its
        // answer. The socket stays open until the test ends.
        ASSERT_TRUE(other.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    }
    awaitTask(controller.updateStatus(true));
    EXPECT_FALSE(state.startTime().has_value());
    EXPECT_FALSE(state.isUpdateTimerActive());
    EXPECT_EQ(providers->runTime.value(), std::nullopt);
    // The account is never told of a running proxy, not even briefly.
    EXPECT_TRUE(account.contexts.empty());
    // stopListener follows the refused start, which is how the core is told to drop it.
    EXPECT_EQ(transport.sentWithout({}), (std::vector<std::string>{"startListener", "stopListener"}));
    if (GetParam().portTaken) {
        ASSERT_EQ(dialogs.notices, QStringList{appLocalizations().mixedPortTaken(port)});
        EXPECT_TRUE(dialogs.notices[0].contains(QString::number(port)));
        // What to do, in the same language: the English text names the English page.
        EXPECT_EQ(dialogs.notices[0].contains(u"Override"_s), GetParam().locale == std::string("en"));
    } else {
        EXPECT_EQ(dialogs.notices, QStringList{appLocalizations().coreInitializationFailed()});
    }
    // In three seconds a running loop would have read the traffic several times.
    advance(3s);
    EXPECT_EQ(transport.count("getTraffic"), 0);
    EXPECT_EQ(providers->runTime.value(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedStartTest,
    ::testing::Values(RefusedStartCase{"refused", false, false, "en"},
        RefusedStartCase{"unanswered", true, false, "en"}, RefusedStartCase{"portTaken", false, true, "en"},
        RefusedStartCase{"portTakenPersian", false, true, "fa"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(AppControllerTest, AGarbledTrafficReplyIsSkippedAndTheLoopGoesOn)
{
    // Valid JSON of the wrong kind: a text where a record is expected.
    transport.answer("getTraffic", "not a traffic record");
    awaitTask(controller.updateStatus(true));
    // The pass with the bad reply ends and arms the next one.
    ASSERT_TRUE(waitUntil([&] { return state.isUpdateTimerActive(); }));
    EXPECT_EQ(transport.count("getTraffic"), 1);
    transport.answer("getTraffic", R"({"up": 10, "down": 20})");
    // Four steps of 500 ms make two seconds, so passes follow at 1 s and 2 s. With the failed one
    // that is three requests, and the run time of 2000 ms shows that the loop kept its pace.
    for (int i = 0; i < 4; ++i) {
        advance(500ms);
        ASSERT_TRUE(waitUntil([&] { return state.isUpdateTimerActive(); }));
    }
    EXPECT_GE(transport.count("getTraffic"), 3);
    EXPECT_EQ(providers->runTime.value(), 2000);
    EXPECT_FALSE(providers->traffics.value().isEmpty());
    awaitTask(controller.updateStatus(false));
}

// A traffic reading that the core answers only after the proxy stopped (here it never answers
// and ends with its time-out value) leaves the figures as the stop reset them.
TEST_F(AppControllerTest, AReadingEndingAfterAStopLeavesTheFiguresReset)
{
    transport.silent("getTraffic");
    awaitTask(controller.updateStatus(true));
    // The stop has to come while the reading is under way, or there would be no late reply to
    // ignore.
    ASSERT_TRUE(waitUntil([&] { return transport.count("getTraffic") == 1; }));
    awaitTask(controller.updateStatus(false));
    // Gives a wrong request up to 500 ms to appear. The result is not used, because the next line
    // checks the count. The total is asked for only after the first reading, so a pass that went
    // on would show here.
    waitUntil([&] { return transport.count("getTotalTraffic") > 0; }, 500);
    EXPECT_EQ(transport.count("getTotalTraffic"), 0);
    EXPECT_TRUE(providers->traffics.value().isEmpty());
    EXPECT_EQ(providers->totalTraffic.value().up.value(), 0);
}

TEST_F(AppControllerTest, AStartAfterTheFileChangedAppliesAgainWithoutCreatingFiles)
{
    useProfile();
    awaitTask(controller.applyProfile(true));
    // The apply recorded the file's time; the start below compares the file with this record.
    ASSERT_TRUE(controller.lastProfileModified());
    QFile file(paths.getProfilePath(QStringLiteral("p1")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A minute ahead differs from the recorded time however coarse the file system's times are.
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    const int applies = transport.count("updateConfig");
    const qint64 checks = providers->checkIpNum.value();
    awaitTask(controller.updateStatus(true));
    // The second apply is debounced, so it goes out only after 600 ms on the fake clock.
    advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == applies + 1; }));
    EXPECT_EQ(providers->checkIpNum.value(), checks + 1);  // only the apply's own bump
    awaitTask(controller.updateStatus(false));
}

TEST_F(AppControllerTest, AStartWithAMissingProfileFileDoesNotCreateIt)
{
    // The profile exists in the list but has no file. The start looks for the file's time, and
    // that must not leave an empty file behind.
    providers->profiles.setProfile(profile(QStringLiteral("gone")));
    providers->currentProfileId.set(QStringLiteral("gone"));
    awaitTask(controller.updateStatus(true));
    EXPECT_FALSE(QFile::exists(paths.getProfilePath(QStringLiteral("gone"))));
    awaitTask(controller.updateStatus(false));
}

// Applying profiles.

TEST_F(AppControllerTest, WithoutAProfileAnApplyOnlyResetsTheStatus)
{
    // false asks for an apply that may show messages, and still none appears: without a profile it
    // ends before it reaches the core.
    awaitTask(controller.applyProfile(false));
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(status.value().phase, CoreConfigPhase::idle);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(AppControllerTest, ASuccessfulApplyLoadsGroupsAndRecordsTheFile)
{
    useProfile();
    awaitTask(controller.applyProfile(true));
    EXPECT_TRUE(status.value().ready) << status.value().error.value_or(QString());
    EXPECT_EQ(status.value().lastAppliedProfileId, QStringLiteral("p1"));
    EXPECT_EQ(providers->groups.value().size(), 2);
    // This time is kept to tell later whether the file changed since it was applied.
    EXPECT_EQ(controller.lastProfileModified(), profileFiles.profileLastModified(QStringLiteral("p1")));
    const nlohmann::json sent = transport.lastPayload("updateConfig");
    EXPECT_EQ(sent["profile-id"], "p1");
    // A full configuration, as opposed to the patches sent when single settings change.
    EXPECT_FALSE(sent["params"]["is-patch"].get<bool>());
}

struct FailureCase {
    const char* name;
    std::function<void(ScriptedCore&)> script;
    // silence and scaffold together choose where the failure is shown: in a notice, in the loading
    // dialog or in a message.
    bool silence;
    bool scaffold;
    QString text;
    /// Whether the core took the configuration before the failure (the file's time is kept).
    bool applied = false;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyFailureTest : public ::testing::TestWithParam<FailureCase>, public ControllerFixture {
protected:
    // The core's time-out is told in the user's language: English here, whatever ran before.
    ApplyFailureTest() { AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt}); }
};

TEST_P(ApplyFailureTest, AFailedApplyIsReportedOnceAndRecordsOnlyWhatReachedTheCore)
{
    useProfile();
    loading.mounted = GetParam().scaffold;
    GetParam().script(transport);
    awaitTask(controller.applyProfile(GetParam().silence));
    EXPECT_EQ(status.value().phase, CoreConfigPhase::failed);
    EXPECT_EQ(status.value().error, GetParam().text);
    // The file's time is recorded as soon as the core takes the configuration, so it stays when
    // only a later step fails.
    EXPECT_EQ(controller.lastProfileModified().has_value(), GetParam().applied);
    const QString tip = QStringLiteral("tip: ") + GetParam().text;
    // Exactly one channel speaks. A silent apply gives a notice with the bare text, even under a
    // scaffold. Otherwise a mounted scaffold shows one dialog, and without it a message appears
    // with "tip: " in front.
    const bool withScaffold = GetParam().scaffold && !GetParam().silence;
    EXPECT_EQ(loading.dialogs.size(), withScaffold ? 1 : 0);
    EXPECT_EQ(dialogs.notices, GetParam().silence ? QStringList{GetParam().text} : QStringList{});
    EXPECT_EQ(dialogs.messages, !GetParam().silence && !withScaffold ? QStringList{tip} : QStringList{});
}

// The rows fail at different steps: initialisation, the configuration itself, or the reading of
// groups and providers after it. Only the last kind has applied set to true. "rejected" runs three
// times, to reach each of the three channels.
INSTANTIATE_TEST_SUITE_P(Failures, ApplyFailureTest,
    ::testing::Values(FailureCase{"rejected", [](ScriptedCore& c) { c.answer("updateConfig", "yaml: bad"); }, true,
                          false, QStringLiteral("yaml: bad")},
        FailureCase{"rejectedInteractive", [](ScriptedCore& c) { c.answer("updateConfig", "yaml: bad"); }, false, false,
            QStringLiteral("yaml: bad")},
        FailureCase{"rejectedUnderTheScaffold", [](ScriptedCore& c) { c.answer("updateConfig", "yaml: bad"); }, false,
            true, QStringLiteral("yaml: bad")},
        // A core that never answers the apply has not applied it.
        FailureCase{"timedOut", [](ScriptedCore& c) { c.silent("updateConfig"); }, true, false,
            QStringLiteral("The core did not answer in time")},
        FailureCase{"noGroups", [](ScriptedCore& c) { c.answer("getProxies", "{}"); }, true, false,
            QStringLiteral("unknown error"), true},
        // A garbled reply is told in the user's language, not with the parser's text.
        FailureCase{"garbledGroups", [](ScriptedCore& c) { c.answer("getProxies", R"({"Proxy": {}})"); }, true, false,
            QStringLiteral("The core's answer could not be read"), true},
        FailureCase{"unparsableProviders", [](ScriptedCore& c) { c.answer("getExternalProviders", "[{"); }, true, false,
            QStringLiteral("The core's answer could not be read"), true},
        FailureCase{"notInitialised",
            [](ScriptedCore& c) {
                c.answer("getIsInit", false);
                c.answer("initClash", false);
            },
            true, false, QStringLiteral("Exception: Core initialization failed")}));

TEST_F(AppControllerTest, TurningTunOnWaitsForTheRegisteredHelperToAnswer)
{
    useProfile();
    helper.authorize = WindowsHelper::AuthorizeCode::success;
    // Two asks go unanswered and the third succeeds, hence the count of 3 below.
    helper.answersAfter = 2;
    setTun(true);
    // The pauses between the asks run on the fake clock, so it has to move while the apply is
    // under way.
    applyMovingTheClock(true);
    EXPECT_EQ(helper.asks, 3);
    EXPECT_TRUE(controller.lastTunEnable());
    EXPECT_TRUE(status.value().ready);
}

TEST_F(AppControllerTest, AHelperThatNeverAnswersLeavesTunUnauthorisedAndAsksAgain)
{
    useProfile();
    helper.authorize = WindowsHelper::AuthorizeCode::success;
    // -1 makes the helper never answer. The apply must still end, so the number of asks is
    // limited.
    helper.answersAfter = -1;
    setTun(true);
    applyMovingTheClock(true);
    EXPECT_FALSE(controller.lastTunEnable());
    EXPECT_GT(helper.asks, 1);
    // TUN was not recorded as enabled, so the next apply sees it as newly turned on and asks for
    // authorisation again.
    applyMovingTheClock(true);
    EXPECT_EQ(helper.authorizations, 2);
}

TEST_F(AppControllerTest, ARefusedAuthorisationStillSendsTunAndAsksAgainNextTime)
{
    useProfile();
    helper.authorize = WindowsHelper::AuthorizeCode::error;
    setTun(true);
    awaitTask(controller.applyProfile(true));
    // The refusal does not change what is sent: the core still receives TUN as enabled. Only the
    // controller's own record stays off, which makes the next apply ask again.
    EXPECT_TRUE(transport.lastPayload("updateConfig")["config"]["tun"]["enable"].get<bool>());
    EXPECT_FALSE(controller.lastTunEnable());
    awaitTask(controller.applyProfile(true));
    EXPECT_EQ(helper.authorizations, 2);
    setTun(false);
    awaitTask(controller.applyProfile(true));
    EXPECT_EQ(helper.authorizations, 2);  // turning TUN off never asks
}

TEST_F(AppControllerTest, ASuppressedProfileChangeAppliesSilentlyOnce)
{
    useProfile();
    // With the scaffold mounted an ordinary apply would show the loading state, so 0 runs below
    // are due to the suppression alone.
    loading.mounted = true;
    controller.suppressNextProfileApplyLoading();
    controller.handleChangeProfile();
    // An apply ends by asking for the address check.
    ASSERT_TRUE(waitUntil([&] { return debouncer.isPending(DebounceTag::addCheckIpNum); }));
    // Removes the mark of the first apply, or the second wait would succeed at once. The
    // suppression holds for one change only, so the second one loads visibly.
    debouncer.cancel(DebounceTag::addCheckIpNum);
    EXPECT_TRUE(status.value().ready);
    EXPECT_EQ(loading.runs, 0);
    controller.handleChangeProfile();
    ASSERT_TRUE(waitUntil([&] { return debouncer.isPending(DebounceTag::addCheckIpNum); }));
    EXPECT_EQ(loading.runs, 1);
}

TEST_F(AppControllerTest, BurstsOfPatchChangesSendOnePatch)
{
    // The calls come at 0, 200 and 400 ms, and each one replaces the pending patch. The patch goes
    // out once, after the last call has been left alone.
    for (int i = 0; i < 3; ++i) {
        controller.updateClashConfigDebounce();
        advance(200ms);
    }
    advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return transport.count("updateConfig") == 1; }));
    // Two quiet seconds show that the replaced calls left nothing behind.
    advance(2s);
    EXPECT_EQ(transport.count("updateConfig"), 1);
    EXPECT_TRUE(transport.lastPayload("updateConfig")["params"]["is-patch"].get<bool>());
}

// Proxy selection and groups.

class SelectionTest : public AppControllerTest {
protected:
    void SetUp() override
    {
        // The groups are loaded before each test, because a selection is judged by the members of
        // its group. The first profile is the one whose choices stored() reads.
        useProfile();
        awaitTask(controller.updateGroups());
    }
    QString stored(const QString& group) const
    {
        return providers->profiles.value().constFirst().selectedMap.value(group);
    }
};

TEST_F(SelectionTest, DirectInAGlobalGroupBecomesItsFirstOtherMember)
{
    // DIRECT in the global group would send everything past the proxy. Its first other member is
    // taken, and both the stored choice and the request to the core carry it.
    controller.updateCurrentSelectedMap(QStringLiteral("GLOBAL"), QStringLiteral("DIRECT"));
    EXPECT_EQ(stored(QStringLiteral("GLOBAL")), QStringLiteral("Proxy"));
    // The request goes on after the call returns, and asking for the address check marks its end.
    ASSERT_TRUE(waitUntil([&] { return debouncer.isPending(DebounceTag::addCheckIpNum); }));
    EXPECT_EQ(transport.count("changeProxy"), 1);
    EXPECT_EQ(transport.lastPayload("changeProxy")["proxy-name"], "Proxy");

    // Any other group keeps DIRECT as chosen.
    controller.updateCurrentSelectedMap(QStringLiteral("Proxy"), QStringLiteral("DIRECT"));
    EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("DIRECT"));
}

TEST_F(SelectionTest, AGlobalGroupOfOnlyDirectAndRejectAcceptsDirect)
{
    nlohmann::json reply = proxiesReply();
    // No member is left to move to, so DIRECT has to stand. The groups are read again below,
    // because the controller judges by the list it has loaded.
    reply["GLOBAL"]["all"] = {"DIRECT", "REJECT"};
    transport.answer("getProxies", reply.dump());
    awaitTask(controller.updateGroups());
    controller.updateCurrentSelectedMap(QStringLiteral("GLOBAL"), QStringLiteral("DIRECT"));
    EXPECT_EQ(stored(QStringLiteral("GLOBAL")), QStringLiteral("DIRECT"));
}

TEST_F(SelectionTest, TheSameChoiceTwiceStoresNoNewProfile)
{
    controller.updateCurrentSelectedMap(QStringLiteral("Proxy"), QStringLiteral("JP-01"));
    // The spy is attached after the first choice, so it counts only what the repeated one causes.
    QSignalSpy told(&providers->profiles, &Watchable::changed);
    controller.updateCurrentSelectedMap(QStringLiteral("Proxy"), QStringLiteral("JP-01"));
    EXPECT_EQ(told.count(), 0);
}

TEST_F(SelectionTest, ANodeChangeClosesConnectionsWhenSetAndRefreshesGroupsAfterTheDebounce)
{
    // SetUp has already read the groups, so the new read is counted from here.
    const int reads = transport.count("getProxies");
    QSignalSpy refreshed(&providers->groups, &Watchable::changed);
    controller.changeProxyDebounce(QStringLiteral("Proxy"), QStringLiteral("HK-01"));
    // The second change comes within the debounce and replaces the first, so the core hears of a
    // single change. Closing connections is on in the fixture's settings.
    controller.changeProxyDebounce(QStringLiteral("Proxy"), QStringLiteral("JP-01"));
    advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return refreshed.count() == 1; }));
    EXPECT_EQ(transport.count("getProxies"), reads + 1);
    EXPECT_EQ(transport.count("changeProxy"), 1);
    EXPECT_EQ(transport.count("closeConnections"), 1);
}

TEST_F(SelectionTest, GroupsThatStayEmptyAreLoggedNotShown)
{
    // The copy shares its data with the stored list. isSharedWith then shows that the list was
    // left in place and not replaced, not even by an equal one.
    const QList<Group> before = providers->groups.value();
    transport.answer("getProxies", "{}");
    awaitTask(controller.updateGroups());
    EXPECT_TRUE(providers->groups.value().isSharedWith(before));
    ASSERT_EQ(providers->logs.value().size(), 1);
    EXPECT_TRUE(providers->logs.value()[0].payload()->startsWith(QStringLiteral("更新代理组失败: unknown error")));
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

QStringList names(const QList<Proxy>& proxies)
{
    QStringList out;
    for (const Proxy& p : proxies) {
        out.append(p.name);
    }
    return out;
}

TEST_F(AppControllerTest, SortingByDelayThenByNamePinyin)
{
    // Delays are stored per test address, so they must carry the one that the sorting looks up.
    const QString url = providers->appSetting.value().testUrl;
    for (const auto& [name, ms] : std::vector<std::pair<QString, int>>{{QStringLiteral("slow"), 400},
             {QStringLiteral("fast"), 117}, {QStringLiteral("failed"), -1}}) {
        controller.setDelay(Delay{name, url, ms});
    }
    const QList<Proxy> nodes{node(QStringLiteral("none")), node(QStringLiteral("slow")), node(QStringLiteral("failed")),
        node(QStringLiteral("fast"))};
    ProxiesStyle style = providers->proxiesStyleSetting.value();
    // Without a sort type the given order stays.
    EXPECT_EQ(names(controller.getSortProxies(nodes, std::nullopt)), names(nodes));
    style.sortType = ProxiesSortType::delay;
    providers->proxiesStyleSetting.set(style);
    // Measured nodes come first, fastest first, then the one never measured and last the failed
    // one. A plain numeric sort would put the failed node's -1 at the top.
    EXPECT_EQ(names(controller.getSortProxies(nodes, std::nullopt)),
        (QStringList{QStringLiteral("fast"), QStringLiteral("slow"), QStringLiteral("none"),
            QStringLiteral("failed")}));
    style.sortType = ProxiesSortType::name;
    providers->proxiesStyleSetting.set(style);
    const QList<Proxy> named{node(QStringLiteral("Bravo")), node(QStringLiteral("香港")), node(QStringLiteral("alpha")),
        node(QStringLiteral("日本"))};
    // Case is ignored, as "alpha" comes before "Bravo" although capitals sort first in ASCII.
    // Chinese names go by their pinyin, "ri" before "xiang", after the Latin ones.
    EXPECT_EQ(names(controller.getSortProxies(named, std::nullopt)),
        (QStringList{QStringLiteral("alpha"), QStringLiteral("Bravo"), QStringLiteral("日本"),
            QStringLiteral("香港")}));
}

}  // namespace
}  // namespace veskar
