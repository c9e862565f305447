/*
 * Checks how replies and events of the core become typed values, from the static decoders up to
 * whole requests. ClashMessage takes raw event text and hands records to its listeners later, on
 * the event loop. The ClashCoreTest fixture joins a ClashService to a fake peer over its server
 * port; a test installs an answer or leaves the peer silent, then awaits a ClashCore call. Waiting
 * keeps the loop running, which delivery depends on.
 */
#include "proxycore/ClashCore.h"
#include "base/AppPath.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "model/BoundedJson.h"
#include "proxycore/ClashMessage.h"
#include "proxycore/ClashService.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "support/AwaitTask.h"

#include "model/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace veskar {
namespace {

using namespace std::chrono_literals;

TEST(DecodeGroups, GlobalFirstThenSelectableGroupsWithResolvedMembers)
{
    // The order follows GLOBAL's own list: Auto, DIRECT, ghost, Pick. DIRECT is no group and ghost
    // has no entry, so the result is GLOBAL, Auto, Pick. DIRECT still counts as a member of
    // GLOBAL, which therefore has three.
    const std::string reply = R"({
        "GLOBAL": {"type": "Selector", "name": "GLOBAL", "all": ["Auto", "DIRECT", "ghost", "Pick"], "now": "Auto"},
        "Auto": {"type": "URLTest", "name": "Auto", "all": ["n1", "ghost", "n2"], "now": "n2"},
        "Pick": {"type": "Selector", "name": "Pick"},
        "DIRECT": {"type": "Direct", "name": "DIRECT"},
        "n1": {"type": "Shadowsocks", "name": "n1"},
        "n2": {"type": "Vmess", "name": "n2"}
    })";
    const auto groups = ClashCore::decodeGroups(reply);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].name, QStringLiteral("GLOBAL"));
    EXPECT_EQ(groups[1].name, QStringLiteral("Auto"));
    EXPECT_EQ(groups[2].name, QStringLiteral("Pick"));
    ASSERT_EQ(groups[1].all.size(), 2);
    EXPECT_EQ(groups[1].all[0].name, QStringLiteral("n1"));
    EXPECT_EQ(groups[1].all[1].name, QStringLiteral("n2"));
    EXPECT_EQ(groups[0].all.size(), 3);  // the member without an entry is left out
    // A group without a member list is kept and is simply empty; only GLOBAL must have one.
    EXPECT_TRUE(groups[2].all.isEmpty());
}

TEST(DecodeGroups, EmptyRepliesAndMalformedOnes)
{
    for (const char* empty : {"", "null", "{}"}) {
        EXPECT_TRUE(ClashCore::decodeGroups(empty).isEmpty()) << empty;
    }
    // In turn: an array, no JSON at all, no GLOBAL entry, and a GLOBAL without members.
    for (const char* bad :
        {"[]", "not json", R"({"n1": {"type": "Direct"}})", R"({"GLOBAL": {"type": "Selector", "name": "GLOBAL"}})"}) {
        EXPECT_ANY_THROW(ClashCore::decodeGroups(bad)) << bad;
    }
    // A group entry nested 200,000 levels deep is refused while it is read.
    const std::string deep = R"({"GLOBAL": {"type": "Selector", "name": "GLOBAL", "all": )" +
        std::string(200'000, '[') + std::string(200'000, ']') + "}}";
    // The exact exception type shows that the depth limit stopped the reading and not some other
    // error.
    EXPECT_THROW(ClashCore::decodeGroups(deep), JsonDepthError);
    EXPECT_THROW(ClashCore::decodeProviders(std::string(200'000, '[') + std::string(200'000, ']')), JsonDepthError);
}

TEST(DecodeProviders, ReadsEachObjectAndRefusesOthers)
{
    const auto providers = ClashCore::decodeProviders(
        R"([{"name": "p", "type": "Proxy", "count": 2.7, "vehicle-type": "HTTP", "update-at": "2024-01-02T03:04:05Z",
             "subscription-info": {"Upload": 1.9, "Total": 10}}])");
    ASSERT_EQ(providers.size(), 1);
    // Fractions are cut off, not rounded: 2.7 gives 2, and an upload of 1.9 gives 1. The missing
    // download counts as 0.
    EXPECT_EQ(providers[0].count, 2);
    ASSERT_TRUE(providers[0].subscriptionInfo.has_value());
    EXPECT_EQ(providers[0].subscriptionInfo->upload, 1);
    EXPECT_EQ(providers[0].subscriptionInfo->download, 0);
    EXPECT_ANY_THROW(ClashCore::decodeProviders("[1]"));
    EXPECT_FALSE(ClashCore::subscriptionInfoFormCore(nullptr).has_value());
}

// Keeps what it receives in order, one list per kind of event. A log without a payload is stored
// as an empty string, so it still counts.
class Listener : public AppMessageListener {
public:
    void onLog(const Log& log) override { logs.append(log.payload().value_or(QString())); }
    void onDelay(const Delay& delay) override { delays.append(delay); }
    void onRequest(const Connection& c) override { requests.append(c.id); }
    void onLoaded(const QString& name) override { loaded.append(name); }
    QStringList logs;
    QList<Delay> delays;
    QStringList requests;
    QStringList loaded;
};

TEST(ClashMessage, EachListenerGetsItsOwnRecordAndBadEventsAreDropped)
{
    FakeClock clock;
    ClashMessage messages(clock);
    QStringList errors;
    QObject::connect(&messages, &ClashMessage::unreadableEvent, [&](const QString& e) { errors.append(e); });
    Listener a;
    Listener b;
    messages.addListener(&a);
    messages.addListener(&b);
    messages.push(R"({"type":"delay","data":{"name":"n","url":"u","value":12.7}})");
    messages.push("not json");
    messages.push(R"({"type":"weird","data":1})");
    messages.push("");
    messages.push(R"({"type":"log","data":{"LogLevel":"error","Payload":"boom"}})");
    messages.push(R"({"type":"loaded","data":"prov"})");
    EXPECT_TRUE(a.delays.isEmpty());  // dispatched later, not inside push
    // The loaded event was pushed last and events keep their order, so its arrival at the second
    // listener means the earlier ones were handed out too.
    waitUntil([&] { return !b.loaded.isEmpty(); });
    ASSERT_EQ(a.delays.size(), 1);
    EXPECT_EQ(a.delays[0].value, 12);
    EXPECT_EQ(b.delays, a.delays);
    EXPECT_EQ(a.logs, QStringList{QStringLiteral("boom")});
    EXPECT_EQ(b.loaded, QStringList{QStringLiteral("prov")});
    // The text that is not JSON and the unknown type are reported; the empty message is dropped
    // without a report.
    EXPECT_EQ(errors.size(), 2);
    messages.removeListener(&a);
    messages.push(R"({"type":"loaded","data":"again"})");
    waitUntil([&] { return b.loaded.size() == 2; });
    // The count stays at one because the listener was removed before the second loaded event.
    EXPECT_EQ(a.loaded.size(), 1);
}

// A listener whose every record takes a few milliseconds, as a view's update under a flood can.
class SlowListener : public Listener {
public:
    void onLog(const Log& log) override
    {
        // Forty records take at least 80 ms this way, too long for one pass to hand out if the
        // loop is to stay responsive.
        std::this_thread::sleep_for(2ms);
        Listener::onLog(log);
    }
};

TEST(ClashMessage, AFloodIsHandedOutInPassesThatLeaveTheLoopRoom)
{
    FakeClock clock;
    ClashMessage messages(clock);
    SlowListener listener;
    messages.addListener(&listener);
    QStringList sent;
    for (int i = 0; i < 40; ++i) {
        sent.append(QString::number(i));
        messages.push(R"({"type":"log","data":{"LogLevel":"info","Payload":")" + std::to_string(i) + "\"}}");
    }
    // Something queued on the loop after the flood runs before the last of it is handed out, and
    // what it queues in turn arrives after the flood.
    qsizetype seenByTheLoop = -1;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            seenByTheLoop = listener.logs.size();
            // Pushed while part of the flood is still waiting, so it shows that new events join
            // the end of the queue.
            messages.push(R"({"type":"log","data":{"LogLevel":"info","Payload":"late"}})");
        },
        Qt::QueuedConnection);
    sent.append(QStringLiteral("late"));
    ASSERT_TRUE(waitUntil([&] { return listener.logs.size() == sent.size(); }));
    // At least one record was out before the queued call ran and at least one was still waiting,
    // so the flood was split into passes.
    EXPECT_GE(seenByTheLoop, 1);
    EXPECT_LT(seenByTheLoop, 40);
    EXPECT_EQ(listener.logs, sent);
}

class ClashCoreTest : public ::testing::Test {
protected:
    // The order matters: the service must be started before the peer can use its port, and the
    // tests begin only once the connection is up.
    void SetUp() override
    {
        AppPath::Sources s;
        s.appSupportDir = dir.path();
        paths = std::make_unique<AppPath>(s);
        service = std::make_unique<ClashService>(ClashService::Settings{[] { return QString(); }, {}}, &host, &helper);
        // Every request timeout becomes 20 ms, so tests with a silent peer end quickly.
        service->setTimeouts([](ActionMethod, std::chrono::milliseconds) { return 20ms; });
        service->start();
        core = std::make_unique<ClashCore>(*service, *paths, clock, &host,
            QStringLiteral(VESKAR_TEST_DATA_DIR "/core/geo"));
        peer = std::make_unique<FakeCorePeer>(service->serverPort());
        waitUntil([&] { return service->isConnected(); });
    }
    // The peer answers every request of this method with the data.
    void answer(const std::string& method, nlohmann::json data)
    {
        // The handler outlives this call, so it copies the method and the data. It replaces the
        // earlier handler: only the latest method is answered and all others run into the timeout.
        peer->onRequest = [this, method, data](const nlohmann::json& r) {
            if (r["method"] == method) {
                peer->reply(r, data);
            }
        };
    }

    // Members are destroyed in reverse order, so the peer, core and service go before the fakes
    // they were given, and the folder goes last.
    QTemporaryDir dir;
    FakeClock clock;
    FakeCoreHost host;
    FakeHelperAccess helper;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<ClashService> service;
    std::unique_ptr<ClashCore> core;
    std::unique_ptr<FakeCorePeer> peer;
};

TEST_F(ClashCoreTest, SilentCoreGivesEmptyResults)
{
    // No handler is installed, so each request here ends by its timeout.
    const Traffic t = awaitTask(core->getTraffic());
    EXPECT_EQ(t.up.value(), 0);
    EXPECT_EQ(t.down.value(), 0);
    // A list that never came is no list: the connections view keeps what it shows.
    EXPECT_ANY_THROW(awaitTask(core->getConnections()));
    EXPECT_TRUE(awaitTask(core->getProxiesGroups()).isEmpty());
    EXPECT_TRUE(awaitTask(core->getExternalProviders()).isEmpty());
    EXPECT_FALSE(awaitTask(core->getExternalProvider(QStringLiteral("p"))).has_value());
    const Delay d = awaitTask(core->getDelay(QStringLiteral("https://t"), QStringLiteral("n")));
    // A delay of -1 stands for no answer, and the name is kept so the result can still be matched
    // to its proxy.
    EXPECT_EQ(d.value, -1);
    EXPECT_EQ(d.name, QStringLiteral("n"));
}

TEST_F(ClashCoreTest, RepliesAreDecoded)
{
    // The data is a string that holds JSON text, which the core decodes itself. A null list is an
    // answer and gives an empty result, whereas silence throws.
    answer("getConnections", R"({"connections":null})");
    EXPECT_TRUE(awaitTask(core->getConnections()).isEmpty());
    answer("getTraffic", R"({"up":5,"down":7})");
    const Traffic t = awaitTask(core->getTraffic());
    EXPECT_EQ(t.up.value(), 5);
    EXPECT_EQ(t.down.value(), 7);
    answer("getProxies", "[1]");
    // A malformed reply throws, whereas silence gives an empty list of groups.
    EXPECT_ANY_THROW(awaitTask(core->getProxiesGroups()));
}

TEST_F(ClashCoreTest, InitCopiesOnlyMissingGeoFilesThenInitialises)
{
    const QString home = paths->homeDirPath();
    QDir().mkpath(home);
    // A file that is already there must keep its content, so this one is given text that differs
    // from the asset.
    QFile existing(QDir(home).filePath(QStringLiteral("GeoIP.dat")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    answer("initClash", true);
    EXPECT_TRUE(awaitTask(core->init()));
    for (const QString& name : ClashCore::geoFileNames()) {
        QFile f(QDir(home).filePath(name));
        // Files that were missing hold the asset's text, "asset " with the file's name and a line
        // break; the existing one still holds "mine".
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(),
            name == QStringLiteral("GeoIP.dat") ? QByteArray("mine") : "asset " + name.toUtf8() + "\n");
    }
    // The last line the peer received is the init request, and it carries the home folder as plain
    // text.
    const auto request = nlohmann::json::parse(peer->lines.last().toStdString());
    EXPECT_EQ(request["data"], home.toStdString());
}

TEST_F(ClashCoreTest, GeoCopyFailureIsFatalAndShown)
{
    // The language is fixed because the message is compared with its English text below.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    // A second core shares the service but gets an asset folder that does not exist, so copying
    // fails.
    ClashCore broken(*service, *paths, clock, &host, dir.filePath(QStringLiteral("missing-assets")));
    EXPECT_THROW(awaitTask(broken.initGeo()), std::runtime_error);
    // The failure is shown once, besides being thrown to the caller.
    ASSERT_EQ(host.fatal.size(), 1);
    // The catalogue's text, naming the file.
    EXPECT_TRUE(host.fatal[0].startsWith(QStringLiteral("Could not write "))) << host.fatal[0].toStdString();
    EXPECT_TRUE(host.fatal[0].contains(QStringLiteral("geoip.metadb")));
}

}  // namespace
}  // namespace veskar
