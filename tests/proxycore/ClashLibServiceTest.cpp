/*
 * Tests the service that sits between the core library, the VPN channel and a main instance. The
 * core's requests arrive on an invoke port, go out through the channel, and their answers return
 * as library calls; VPN events travel the other way. The first fixture wires the service by hand,
 * and the second goes through the serve entry with a recording host, where the order of host calls
 * matters. In both, log lines and exit codes go to callbacks that store them, so a test can
 * observe an exit without ending the process. Messages sent to ports are delivered by the event
 * loop, hence the waits.
 */
#include "proxycore/ClashLibService.h"

#include "ClashLibTestLibrary.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeVpnChannel.h"
#include "proxycore/ClashLibHandler.h"
#include "proxycore/ClashLibServiceHost.h"
#include "proxycore/CoreParams.h"
#include "proxycore/LibPorts.h"
#include "proxycore/Vpn.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Wires a service to the recording library and a fake channel. Member order matters: the service
// is given the handler and the VPN, and its callbacks write to the log and exit lists, so it is
// declared after them and destroyed first.
class ClashLibServiceTest : public ::testing::Test {
protected:
    ClashLibTestLibrary m_record;
    FakeClock m_clock;
    ClashLibHandler m_handler{QStringLiteral(VESKAR_CLASHLIB_TEST_LIBRARY), m_clock};
    FakeVpnChannel m_channel;
    Vpn m_vpn{m_channel, [] {
              }};
    QStringList m_log;
    std::vector<int> m_exits;
    ClashLibService m_service{m_handler, m_vpn,
        {[this](const QString& line) { m_log.append(line); },
            [this](int code) {
                m_exits.push_back(code);
            }}};

    void SetUp() override { m_record.takeCalls(); }

    // The port the service attached for the core's own requests.
    qint64 invokePort()
    {
        // Finds the number in the logged text: "attachInvokePort:17" gives 17. This empties the
        // whole log, so a second call finds nothing from the same start.
        for (const QString& call : m_record.takeCalls()) {
            if (call.startsWith(QStringLiteral("attachInvokePort:"))) {
                return call.section(QLatin1Char(':'), 1).toLongLong();
            }
        }
        // Zero stands for no such call, which the test checks before it sends anything.
        return 0;
    }
};

TEST_F(ClashLibServiceTest, AnswersTheCoresRequestsThroughTheVpnChannel)
{
    // Attaches the invoke port, so it must come before the port number is looked up.
    m_service.start();
    const qint64 port = invokePort();
    ASSERT_NE(port, 0);
    m_channel.answers[QStringLiteral("setProtect")] = true;

    auto& ports = LibPorts::instance();
    ports.send(port, QStringLiteral(R"({"type":"protect","data":{"id":"sock-1","value":33}})"));
    ports.send(port, QStringLiteral(R"({"type":"process","data":{"id":"conn-1","metadata":{"uid":0,
        "network":"udp","sourceIP":"10.0.0.2","sourcePort":"53000","destinationIP":"9.9.9.9",
        "destinationPort":"53","host":"","process":"","remoteDestination":""}}})"));
    ports.send(port, QStringLiteral("not json"));
    ports.send(port, QStringLiteral(R"({"type":"protect","data":{"id":"no value"}})"));
    // The two faulty requests were sent last and ports keep their order, so once both are logged
    // the two good ones have been delivered.
    ASSERT_TRUE(waitUntil([&] { return m_log.size() == 2; }, 10000)) << m_log.join(QLatin1Char('\n')).toStdString();

    ASSERT_EQ(m_channel.calls.size(), 2u) << "undecodable requests are dropped";
    // The descriptor 33 goes to the channel, while the id "sock-1" goes back to the core to mark
    // that request as answered.
    EXPECT_EQ(m_channel.calls[0].arguments.dump(), R"({"fd":33})");
    EXPECT_EQ(m_channel.calls[1].method, QStringLiteral("resolverProcess"));
    EXPECT_EQ(m_record.takeCalls(),
        (QStringList{QStringLiteral("setFdMap:sock-1"), QStringLiteral(R"(setProcessMap:{"id":"conn-1","value":""})")}))
        << "no owner named: the empty text";
    for (const QString& line : m_log) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("dropped a request of the core: "))) << line.toStdString();
    }
}

TEST_F(ClashLibServiceTest, VpnEventsStartTheTunAndPassDns)
{
    m_service.start();
    m_vpn.handleMethodCall(QStringLiteral("started"), 2);
    m_vpn.handleMethodCall(QStringLiteral("dnsChanged"), "1.1.1.1");
    EXPECT_EQ(m_log.value(0), QStringLiteral("vpn started fd: 2"));
    // For descriptor 2 the recording library answers 1700000000123 milliseconds, a time in 2023,
    // so the logged date begins with 20 in every time zone.
    EXPECT_TRUE(m_log.value(1).startsWith(QStringLiteral("vpn start tun time: 20"))) << m_log.value(1).toStdString();
    // The first entry is the invoke port attached by start, whose number varies, so it is skipped.
    EXPECT_EQ(m_record.takeCalls().mid(1),
        (QStringList{QStringLiteral("startTUN:2"), QStringLiteral("updateDns:1.1.1.1")}));
}

TEST_F(ClashLibServiceTest, QuickStartStartsTheVpnOrStopsAndExits)
{
    m_channel.answers[QStringLiteral("start")] = true;
    awaitTask(m_service.quickStart(QStringLiteral("/home"), {}, {}));
    ASSERT_EQ(m_channel.calls.size(), 1u);
    EXPECT_EQ(m_channel.calls[0].method, QStringLiteral("start"));
    // The options travel as a JSON text inside the "data" argument. The port 7890 is the one the
    // recording library reports, so this proves they were fetched from the core.
    EXPECT_EQ(
        AndroidVpnOptions::fromJson(OrderedJson::parse(m_channel.calls[0].arguments["data"].get<std::string>())).port,
        7890);
    EXPECT_EQ(m_record.takeCalls().last(), QStringLiteral("startListener"));
    EXPECT_TRUE(m_exits.empty());

    // Cleared so that the second run's channel calls are counted alone.
    m_channel.calls.clear();
    // The error text of the core decides the path: it is logged, the VPN is stopped, the exit
    // callback runs, and the listener is not started.
    awaitTask(m_service.quickStart(QStringLiteral("/fail"), {}, {}));
    ASSERT_EQ(m_channel.calls.size(), 1u);
    EXPECT_EQ(m_channel.calls[0].method, QStringLiteral("stop"));
    // The exit code is 0 even though the start failed.
    EXPECT_EQ(m_exits, std::vector<int>{0});
    EXPECT_FALSE(m_record.takeCalls().contains(QStringLiteral("startListener")));
    // The list covers both runs, so it also shows that the successful one logged nothing.
    EXPECT_EQ(m_log, QStringList{QStringLiteral("cannot start")});
}

TEST_F(ClashLibServiceTest, RelaysActionsAndEventsForTheMainInstance)
{
    // The name is looked up first: without a port behind it, the relay is refused before any port
    // is attached to the library.
    EXPECT_FALSE(m_service.relayForMain(QStringLiteral("nobody")));
    EXPECT_TRUE(m_record.takeCalls().isEmpty());

    auto& ports = LibPorts::instance();
    QVariantList atMain;
    const qint64 main = ports.open([&](const QVariant& message) { atMain.append(message); });
    ports.registerPortWithName(main, ClashLibService::mainPortName());
    ASSERT_TRUE(m_service.relayForMain(ClashLibService::mainPortName()));
    // The first message to the main instance is the number of the port on which the service takes
    // actions.
    ASSERT_TRUE(waitUntil([&] { return atMain.size() == 1; }, 10000));
    const qint64 actionPort = atMain[0].toLongLong();

    qint64 eventPort = 0;
    for (const QString& call : m_record.takeCalls()) {
        if (call.startsWith(QStringLiteral("attachMessagePort:"))) {
            // Events from the core enter through a different port, known only from the library's
            // log.
            eventPort = call.section(QLatin1Char(':'), 1).toLongLong();
        }
    }
    ASSERT_NE(eventPort, 0);
    ports.send(actionPort, QStringLiteral(R"({"method":"getIsInit"})"));
    LibPorts::nativeApi().post(eventPort, R"({"type":"loaded","data":"geo"})");
    // Three messages are the port number, the action's reply and the event. The last two take
    // separate routes, so the checks below do not rely on their order.
    ASSERT_TRUE(waitUntil([&] { return atMain.size() == 3; }, 10000));
    EXPECT_TRUE(atMain.contains(QStringLiteral(R"(echo:{"method":"getIsInit"})")));
    EXPECT_TRUE(atMain.contains(QStringLiteral(R"({"type":"loaded","data":"geo"})")));
    // Closing also clears the registered name. Otherwise a later test that expects no main
    // instance would find this one.
    ports.close(main);
}

// The application's side of the service entry: records what is asked of it, in order.
class RecordingServiceHost final : public ClashLibServiceHost {
public:
    QStringList calls;
    // Returned by homeDirPath; a test sets it to "/fail" to make the core refuse to start.
    QString home = QStringLiteral("/home");
    void setServiceMode() override { calls.append(QStringLiteral("setServiceMode")); }
    QCoro::Task<void> init() override
    {
        calls.append(QStringLiteral("init"));
        co_return;
    }
    QCoro::Task<void> initGeo() override
    {
        calls.append(QStringLiteral("initGeo"));
        co_return;
    }
    QString homeDirPath() override
    {
        calls.append(QStringLiteral("homeDirPath"));
        return home;
    }
    UpdateConfigParams getUpdateConfigParams() override
    {
        calls.append(QStringLiteral("getUpdateConfigParams"));
        UpdateConfigParams params;
        // The quick start test builds the same parameters and compares their JSON with what
        // reached the library.
        params.profileId = QStringLiteral("p1");
        return params;
    }
    CoreState getCoreState() override
    {
        calls.append(QStringLiteral("getCoreState"));
        // A default state, so the expected library call can be formed from CoreState() as well.
        return {};
    }
    void requestGc() override { calls.append(QStringLiteral("requestGc")); }
};

// Goes through the static serve entry, which is given a library path and not a ready handler, so
// loading the library is part of what is tested. The service works with the fixture's host,
// channel and lists, and must be released before them; the tests keep it in a local variable for
// that reason.
class ClashLibServiceEntry : public ::testing::Test {
protected:
    ClashLibTestLibrary m_record;
    RecordingServiceHost m_host;
    FakeVpnChannel m_channel;
    QStringList m_log;
    std::vector<int> m_exits;

    void SetUp() override { m_record.takeCalls(); }

    std::unique_ptr<ClashLibService> serve(QStringList arguments,
        QString library = QStringLiteral(VESKAR_CLASHLIB_TEST_LIBRARY))
    {
        // Awaits the whole start, so when this returns the quick start or the relay setup has
        // already run. An error in it is thrown here.
        return awaitTask(ClashLibService::serve(std::move(arguments), m_host, m_channel, std::move(library),
            {[this](const QString& line) { m_log.append(line); },
                [this](int code) {
                    m_exits.push_back(code);
                }}));
    }

    // The library's calls without the port numbers they carry; the ports go to `ports`.
    QStringList libraryCalls(QList<qint64>* ports = nullptr)
    {
        // Port numbers differ from run to run, so "attachInvokePort:17" is listed as
        // "attachInvokePort" and 17 goes to the optional list. Reading empties the log, so names
        // and numbers have to be taken in one call.
        QStringList calls;
        for (const QString& call : m_record.takeCalls()) {
            if (!call.startsWith(QStringLiteral("attach"))) {
                calls.append(call);
                continue;
            }
            calls.append(call.section(QLatin1Char(':'), 0, 0));
            if (ports) {
                ports->append(call.section(QLatin1Char(':'), 1).toLongLong());
            }
        }
        return calls;
    }
};

TEST_F(ClashLibServiceEntry, QuickStartsTheCoreAndTheVpnInServiceMode)
{
    m_channel.answers[QStringLiteral("start")] = true;
    // The word is found behind another argument, so its position does not matter.
    const auto service = serve({QStringLiteral("--flag"), QStringLiteral("quick")});
    // The exact order is part of the contract: service mode comes first, and both initialisations
    // precede the reading of the path, parameters and state.
    EXPECT_EQ(m_host.calls,
        (QStringList{QStringLiteral("setServiceMode"), QStringLiteral("init"), QStringLiteral("initGeo"),
            QStringLiteral("homeDirPath"), QStringLiteral("getUpdateConfigParams"), QStringLiteral("getCoreState")}));
    UpdateConfigParams params;
    params.profileId = QStringLiteral("p1");
    QList<qint64> attached;
    EXPECT_EQ(libraryCalls(&attached),
        (QStringList{QStringLiteral("init:1"), QStringLiteral("attachInvokePort"),
            QStringLiteral("quickStart:/home|") + QString::fromStdString(params.toJson().dump()) + QLatin1Char('|') +
                QString::fromStdString(CoreState().toJson().dump()),
            QStringLiteral("startListener")}));
    ASSERT_EQ(m_channel.calls.size(), 1u);
    EXPECT_EQ(m_channel.calls[0].method, QStringLiteral("start"));
    EXPECT_EQ(m_log, QStringList{QStringLiteral("quick start")});
    EXPECT_TRUE(m_exits.empty());

    // The service answers the platform's calls for as long as it is kept.
    m_channel.calls.clear();
    // The earlier channel calls are cleared above, so the wait below can only end with the answer
    // to this new request.
    m_channel.answers[QStringLiteral("setProtect")] = true;
    ASSERT_EQ(attached.size(), 1);
    LibPorts::instance().send(attached[0], QStringLiteral(R"({"type":"protect","data":{"id":"s","value":3}})"));
    ASSERT_TRUE(waitUntil([&] { return !m_channel.calls.empty(); }, 10000));
    // Enters through the service's own Vpn, as a platform call would, and has to reach the host
    // before it returns.
    service->vpn().handleMethodCall(QStringLiteral("gc"), nullptr);
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("requestGc"));
}

TEST_F(ClashLibServiceEntry, AFailedQuickStartStopsTheVpnAndEndsTheProcess)
{
    m_host.home = QStringLiteral("/fail");
    // The exit callback just records the code, so serve still returns a service here.
    const auto service = serve({QStringLiteral("quick")});
    ASSERT_EQ(m_channel.calls.size(), 1u);
    EXPECT_EQ(m_channel.calls[0].method, QStringLiteral("stop"));
    EXPECT_EQ(m_exits, std::vector<int>{0});
    EXPECT_FALSE(libraryCalls().contains(QStringLiteral("startListener")));
}

TEST_F(ClashLibServiceEntry, WithoutQuickItRelaysForTheMainInstanceWhenThereIsOne)
{
    {
        // The inner scope releases this service before the second one is created.
        const auto service = serve({});
        EXPECT_EQ(libraryCalls(), (QStringList{QStringLiteral("init:1"), QStringLiteral("attachInvokePort")}))
            << "no main instance: nothing relayed";
        // The geo data is prepared for a quick start only, so a plain start must not ask for it.
        EXPECT_FALSE(m_host.calls.contains(QStringLiteral("initGeo")));
    }
    auto& ports = LibPorts::instance();
    QVariantList atMain;
    const qint64 main = ports.open([&](const QVariant& message) { atMain.append(message); });
    // Must be registered before serve, which looks the name up while it starts.
    ports.registerPortWithName(main, ClashLibService::mainPortName());
    const auto service = serve({});
    EXPECT_EQ(libraryCalls(),
        (QStringList{QStringLiteral("init:1"), QStringLiteral("attachInvokePort"),
            QStringLiteral("attachMessagePort")}));
    ASSERT_TRUE(waitUntil([&] { return atMain.size() == 1; }, 10000));
    // As in the relay test, the first message holds the action port; the echo proves that the
    // action went through the library and back.
    ports.send(atMain[0].toLongLong(), QStringLiteral("action"));
    ASSERT_TRUE(waitUntil([&] { return atMain.size() == 2; }, 10000));
    EXPECT_EQ(atMain[1], QStringLiteral("echo:action"));
    ports.close(main);
}

TEST_F(ClashLibServiceEntry, AMissingLibraryFailsBeforeTheConfigurationIsLoaded)
{
    EXPECT_THROW(serve({QStringLiteral("quick")}, QStringLiteral("/nonexistent/libclash.so")), NativeLibraryError);
    // Loading fails after the service mode is set but before init, so neither the configuration
    // nor the VPN has been touched.
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("setServiceMode")});
    EXPECT_TRUE(m_channel.calls.empty());
}

#ifdef VESKAR_STANDIN_CORE_LIBRARY
TEST(ClashLibServiceStandin, ForegroundParametersNameTheProfileAndTraffic)
{
    FakeClock clock;
    ClashLibHandler handler{QStringLiteral(VESKAR_STANDIN_CORE_LIBRARY), clock};
    FakeVpnChannel channel;
    Vpn vpn{channel, [] {
            }};
    ClashLibService service{handler, vpn,
        {[](const QString&) {},
            [](int) {
            }}};
    service.start();
    // The reply is a JSON text inside a JSON value, so it is unpacked and parsed again.
    const auto params = OrderedJson::parse(
        vpn.handleMethodCall(QStringLiteral("getStartForegroundParams"), nullptr).get<std::string>());
    // No profile was started here, so the title is compared with what the handler reports and not
    // with a fixed name.
    EXPECT_EQ(params["title"], handler.getCurrentProfileName().toStdString());
    EXPECT_EQ(params["content"], "0B↑ 0B↓");
}
#endif

}  // namespace
}  // namespace veskar
