/*
 * Covers the notifier that tracks the applying of a core config, and the manager that relays
 * between the core and the app state. For the manager, the fixture runs the service, facade and
 * queue against a fake peer: an event written by the peer leaves the service as text, is pushed
 * into the queue and reaches the recording host through the mounted manager. The other way, a
 * changed setting or state given to the manager becomes a command line that the peer collects. The
 * values passed to mount() are the baseline for later changes, and unmount() ends the relaying.
 */
#include "base/AppPath.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashManagerHost.h"
#include "proxycore/ClashService.h"
#include "proxycore/CoreConfigStatus.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "support/AwaitTask.h"

#include "model/Log.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

using namespace std::chrono_literals;

TEST(CoreConfigStatus, TransitionsKeepWhatTheyShould)
{
    FakeClock clock;
    CoreConfigStatusNotifier status(clock);
    int changes = 0;
    QObject::connect(&status, &CoreConfigStatusNotifier::changed, [&] { ++changes; });
    status.reset();
    EXPECT_EQ(changes, 0);  // already initial
    status.markApplying(QStringLiteral("a"));
    status.markReady(QStringLiteral("a"));
    EXPECT_TRUE(status.value().ready);
    EXPECT_EQ(status.value().lastReadyTime, clock.now());
    status.markFailed(QStringLiteral("boom"), QStringLiteral("b"));
    EXPECT_TRUE(status.value().ready);  // the start button stays
    EXPECT_EQ(status.value().lastAppliedProfileId, QStringLiteral("a"));
    EXPECT_EQ(status.value().phase, CoreConfigPhase::failed);
    status.markApplying(QStringLiteral("b"));
    EXPECT_FALSE(status.value().error.has_value());
    EXPECT_EQ(status.value().lastFailedProfileId, QStringLiteral("b"));
    status.reset();
    EXPECT_FALSE(status.value().ready);
    // Applying, ready, failed, applying and the final reset make five; the first reset changed
    // nothing and stayed silent.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(toString(CoreConfigPhase::applying), QStringLiteral("CoreConfigPhase.applying"));
}

TEST(CoreConfigStatus, WaitSeesOnlyAnApplyBegunAfterIt)
{
    FakeClock clock;
    CoreConfigStatusNotifier status(clock);
    status.markApplying(QStringLiteral("p"));
    status.markReady(QStringLiteral("p"));  // an older success
    // The number taken here marks the point from which an apply counts, so the success above lies
    // before it.
    const quint64 since = status.sequence();
    auto waiting = status.waitForApplied(QStringLiteral("p"), since, 5000ms);
    // The timer can fire only once awaitTask() runs the event loop, so the apply begins after the
    // wait was set up.
    QTimer::singleShot(5, [&] {
        status.markApplying(QStringLiteral("p"));
        status.markFailed(QStringLiteral("bad profile"), QStringLiteral("p"));
    });
    try {
        awaitTask(std::move(waiting));
        FAIL() << "the old success must not count";
    } catch (const CoreConfigWaitError& e) {
        EXPECT_STREQ(e.what(), "bad profile");
    }
    const quint64 next = status.sequence();
    auto ok = status.waitForApplied(QStringLiteral("p"), next, 5000ms);
    QTimer::singleShot(5, [&] {
        status.markApplying(QStringLiteral("p"));
        status.markReady(QStringLiteral("p"));
    });
    EXPECT_NO_THROW(awaitTask(std::move(ok)));
    // No apply follows here, so the 10 ms run out, and the time-out surfaces as the same exception
    // type as a failed apply.
    EXPECT_THROW(awaitTask(status.waitForApplied(QStringLiteral("p"), status.sequence(), 10ms)), CoreConfigWaitError);

    // A success at once followed by the next apply, before the waiter runs again, still counts.
    const quint64 before = status.sequence();
    auto quick = status.waitForApplied(QStringLiteral("p"), before, 5000ms);
    QTimer::singleShot(5, [&] {
        status.markApplying(QStringLiteral("p"));
        status.markReady(QStringLiteral("p"));
        // All three marks happen in one callback, so the phase is applying again when the waiter
        // resumes; the current phase alone could not tell it that the profile got ready.
        status.markApplying(QStringLiteral("p"));
    });
    EXPECT_NO_THROW(awaitTask(std::move(quick)));
}

// Notes down what the manager asks of the app state. The case loops clear it by assigning a fresh
// object into the same one, which keeps the manager's reference to it valid.
class RecordingHost final : public ClashManagerHost {
public:
    void addLog(const Log& log) override { logs.append(log.payload().value_or(QString())); }
    void showNotifier(const QString& text) override { notices.append(text); }
    void setDelay(const Delay& delay) override { delays.append(delay); }
    void updateGroupsDebounce() override { ++groupRefreshes; }
    void addRequest(const Connection& c) override { requests.append(c.id); }
    void setProvider(const ExternalProvider& p) override { providers.append(p.name); }
    void handleChangeProfile() override { ++profileChanges; }
    void updateClashConfigDebounce() override { ++configChanges; }
    QStringList logs;
    QStringList notices;
    QList<Delay> delays;
    int groupRefreshes = 0;
    QStringList requests;
    QStringList providers;
    int profileChanges = 0;
    int configChanges = 0;
};

class ClashManagerTest : public ::testing::Test {
protected:
    static ClashManager::Watched withLogs(bool openLogs)
    {
        ClashManager::Watched watched;
        watched.openLogs = openLogs;
        return watched;
    }

    // Order matters: the event signal is connected before the service starts, the peer needs the
    // port of the started service, and the manager comes last because it takes the facade, queue
    // and host.
    void SetUp() override
    {
        AppPath::Sources s;
        paths = std::make_unique<AppPath>(s);
        service =
            std::make_unique<ClashService>(ClashService::Settings{[] { return QString(); }, {}}, &coreHost, &helper);
        // One limit of 200 ms for all methods, so a test with a silent core ends quickly.
        service->setTimeouts([](ActionMethod, std::chrono::milliseconds) { return 200ms; });
        QObject::connect(service.get(), &ClashService::coreEvent,
            [this](const std::string& text) { messages.push(text); });
        service->start();
        core = std::make_unique<ClashCore>(*service, *paths, clock, &coreHost);
        peer = std::make_unique<FakeCorePeer>(service->serverPort());
        waitUntil([&] { return service->isConnected(); });
        manager = std::make_unique<ClashManager>(*core, messages, host, 100ms);
    }
    QStringList methods() const
    {
        QStringList out;
        for (const auto& line : peer->lines) {
            out.append(QString::fromStdString(nlohmann::json::parse(line.toStdString())["method"]));
        }
        return out;
    }
    void event(const char* json)
    {
        nlohmann::json line{{"method", "message"}, {"data", json}, {"id", nullptr}};
        peer->send(QByteArray::fromStdString(line.dump() + "\n"));
    }

    // Members are destroyed from the bottom up: the manager goes first, then peer, facade and
    // service, and later the host, queue and fakes they refer to. Reordering these lines can leave
    // one of them with a dangling reference.
    FakeClock clock;
    FakeCoreHost coreHost;
    FakeHelperAccess helper;
    ClashMessage messages{clock};
    RecordingHost host;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<ClashService> service;
    std::unique_ptr<ClashCore> core;
    std::unique_ptr<FakeCorePeer> peer;
    std::unique_ptr<ClashManager> manager;
};

TEST_F(ClashManagerTest, LogSwitchFollowsTheSettingFromMountingAndSendsOncePerChange)
{
    manager->onOpenLogsChanged(true);  // not mounted yet: nothing
    // Mounting sends the switch by itself: with logs off the peer gets stopLog, the first of the
    // three expected lines.
    manager->mount(withLogs(false));
    manager->onOpenLogsChanged(false);  // the value present at mounting
    manager->onOpenLogsChanged(true);
    manager->onOpenLogsChanged(true);
    manager->onOpenLogsChanged(false);
    manager->unmount();
    manager->onOpenLogsChanged(true);  // the watch ended with the relay
    ASSERT_TRUE(peer->waitForLines(3));
    // Three lines are enough to end the wait above; the pause gives an unwanted fourth one time to
    // arrive before the comparison.
    awaitTask([]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(30ms);
    }());
    EXPECT_EQ(methods(),
        (QStringList{QStringLiteral("stopLog"), QStringLiteral("startLog"), QStringLiteral("stopLog")}));
}

TEST_F(ClashManagerTest, EventsReachTheStateAndABurstOfDelaysRefreshesOnce)
{
    manager->mount(withLogs(true));
    event(R"({"type":"log","data":{"LogLevel":"error","Payload":"broken"}})");
    // An error with an empty payload is logged but raises no notice, and neither does the info
    // line below, so "broken" is the single notice.
    event(R"({"type":"log","data":{"LogLevel":"error","Payload":""}})");
    event(R"({"type":"log","data":{"LogLevel":"info","Payload":"fine"}})");
    for (int i = 0; i < 50; ++i) {
        event(R"({"type":"delay","data":{"name":"n","url":"u","value":10}})");
    }
    ASSERT_TRUE(waitUntil([&] { return host.groupRefreshes == 1; }));
    EXPECT_EQ(host.logs, (QStringList{QStringLiteral("broken"), QString(), QStringLiteral("fine")}));
    EXPECT_EQ(host.notices, QStringList{QStringLiteral("broken")});
    EXPECT_EQ(host.delays.size(), 50);
    // 150 ms exceeds the 100 ms given to the manager in SetUp(), so a second refresh from the same
    // burst would show by now.
    awaitTask([]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(150ms);
    }());
    EXPECT_EQ(host.groupRefreshes, 1);

    manager->unmount();
    event(R"({"type":"log","data":{"LogLevel":"info","Payload":"unheard"}})");
    awaitTask([]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(30ms);
    }());
    EXPECT_EQ(host.logs.size(), 3);
}

TEST_F(ClashManagerTest, ALoadedProviderReplacesItsEntryUnlessTheCoreCannotGiveIt)
{
    const nlohmann::json provider{{"name", "prov"}, {"type", "Proxy"}, {"count", 2}, {"vehicle-type", "HTTP"},
        {"update-at", "2024-01-02T03:04:05Z"}};
    // The replies are JSON text, so the provider is passed as its dump. "[1]" does parse, but as
    // an array and not as an object with a provider's fields.
    const struct {
        const char* name;
        nlohmann::json reply;
        QStringList providers;
        int groupRefreshes;
    } cases[] = {
        {"read", provider.dump(), {QStringLiteral("prov")}, 1},
        // The core reports none: the list stays, the groups are still refreshed.
        {"empty", "", {}, 1},
        // The reply cannot be read: the handler ends there.
        {"unreadable", "[1]", {}, 0},
    };
    manager->mount({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingHost{};
        bool answered = false;
        peer->onRequest = [&](const nlohmann::json& r) {
            if (r["method"] == "getExternalProvider") {
                peer->reply(r, c.reply);
                answered = true;
            }
        };
        event(R"({"type":"loaded","data":"prov"})");
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        // The flag only tells that the peer has replied; the manager still has to receive and
        // handle the answer. For the unreadable case, which expects no effect, the pause is what
        // gives a wrong one the chance to show.
        awaitTask([]() -> QCoro::Task<void> {
            co_await QCoro::sleepFor(30ms);
        }());
        EXPECT_EQ(host.providers, c.providers);
        EXPECT_EQ(host.groupRefreshes, c.groupRefreshes);
    }
}

TEST_F(ClashManagerTest, AProviderReadThatOutlivesItsMountingChangesNothing)
{
    const nlohmann::json provider{{"name", "prov"}, {"type", "Proxy"}, {"count", 2}, {"vehicle-type", "HTTP"},
        {"update-at", "2024-01-02T03:04:05Z"}};
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<ClashManager>&)> leave;
    } cases[] = {
        {"destroyed",
            [](auto& m) {
                m.reset();
            }},
        {"unmounted",
            [](auto& m) {
                m->unmount();
            }},
        {"mounted again",
            [](auto& m) {
                // A remounted manager is active again, so a plain mounted flag would let the old
                // read through. The read has to be tied to the mounting it began in.
                m->unmount();
                m->mount({});
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingHost{};
        // The destroyed case leaves the pointer null, so each case builds its own manager.
        manager = std::make_unique<ClashManager>(*core, messages, host, 100ms);
        QList<nlohmann::json> pending;
        // Requests are held back instead of answered, which keeps the read open until the case has
        // left the mounting.
        peer->onRequest = [&](const nlohmann::json& r) {
            if (r["method"] == "getExternalProvider") {
                pending.append(r);
            }
        };
        manager->mount({});
        event(R"({"type":"loaded","data":"prov"})");
        ASSERT_TRUE(waitUntil([&] { return !pending.isEmpty(); }));
        c.leave(manager);
        peer->reply(pending.constFirst(), provider.dump());
        awaitTask([]() -> QCoro::Task<void> {
            co_await QCoro::sleepFor(30ms);
        }());
        EXPECT_TRUE(host.providers.isEmpty());
        EXPECT_EQ(host.groupRefreshes, 0);
    }
}

TEST_F(ClashManagerTest, WatchesReactOnlyToChangesByValue)
{
    ClashManager::Watched atMount;
    atMount.currentProfileId = QStringLiteral("a");
    atMount.clashConfigState.overrideDns = true;
    manager->onCurrentProfileIdChanged(QStringLiteral("b"));  // not mounted yet
    manager->mount(atMount);

    manager->onCurrentProfileIdChanged(QStringLiteral("a"));
    manager->onClashConfigStateChanged(atMount.clashConfigState);
    EXPECT_EQ(host.profileChanges, 0);
    EXPECT_EQ(host.configChanges, 0);

    // Starting from "a", the first "b" counts, the second is a repeat, and having no profile
    // counts as another change: two in all.
    manager->onCurrentProfileIdChanged(QStringLiteral("b"));
    manager->onCurrentProfileIdChanged(QStringLiteral("b"));
    manager->onCurrentProfileIdChanged(std::nullopt);
    ClashConfigState changed = atMount.clashConfigState;
    changed.overrideDns = false;
    manager->onClashConfigStateChanged(changed);
    manager->onClashConfigStateChanged(ClashConfigState(changed));  // a rebuilt, equal record
    EXPECT_EQ(host.profileChanges, 2);
    EXPECT_EQ(host.configChanges, 1);

    manager->unmount();
    manager->onCurrentProfileIdChanged(QStringLiteral("c"));
    manager->onClashConfigStateChanged(atMount.clashConfigState);
    EXPECT_EQ(host.profileChanges, 2);
    EXPECT_EQ(host.configChanges, 1);
}

TEST_F(ClashManagerTest, CoreStateIsSentOnlyWhenItChangesByValueAndNotRetried)
{
    bool answer = true;
    peer->onRequest = [&](const nlohmann::json& r) {
        if (r["method"] == "setState" && answer) {
            peer->reply(r, true);
        }
    };
    ClashManager::Watched atMount;
    atMount.coreState.currentProfileName = QStringLiteral("a");
    manager->mount(atMount);
    CoreState state = atMount.coreState;
    EXPECT_TRUE(awaitTask(manager->onCoreStateChanged(state)));  // as at mounting: not sent
    state.onlyStatisticsProxy = true;
    EXPECT_TRUE(awaitTask(manager->onCoreStateChanged(state)));
    EXPECT_TRUE(awaitTask(manager->onCoreStateChanged(state)));

    // The core does not answer: false after the time-out, and the same state is not sent again.
    answer = false;
    state.currentProfileName = QStringLiteral("b");
    EXPECT_FALSE(awaitTask(manager->onCoreStateChanged(state)));
    // True here means that nothing had to be sent. The state is remembered although the core never
    // confirmed it, so an unanswered one is not repeated until the state changes again.
    EXPECT_TRUE(awaitTask(manager->onCoreStateChanged(state)));
    answer = true;
    state.currentProfileName = QStringLiteral("c");
    EXPECT_TRUE(awaitTask(manager->onCoreStateChanged(state)));
    // The stopLog comes from mounting, the three setState from the statistics flag, "b" and "c".
    // The three calls with an unchanged state add nothing.
    EXPECT_EQ(methods(),
        (QStringList{QStringLiteral("stopLog"), QStringLiteral("setState"), QStringLiteral("setState"),
            QStringLiteral("setState")}));
    // The "data" field is itself JSON text. Both sides are parsed before comparing, so key order
    // and spacing do not matter.
    const auto last = nlohmann::json::parse(peer->lines.constLast().toStdString());
    EXPECT_EQ(nlohmann::json::parse(last["data"].get<std::string>()), nlohmann::json::parse(state.toJson().dump()));
}

}  // namespace
}  // namespace veskar
