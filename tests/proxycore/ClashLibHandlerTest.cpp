#include "proxycore/ClashLibHandler.h"

#include "ClashLibTestLibrary.h"
#include "fakes/FakeClock.h"
#include "fakes/FreePort.h"
#include "proxycore/CoreParams.h"
#include "proxycore/LibPorts.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Against the recording library: what crosses the C ABI, and how results come back.
class ClashLibHandlerBoundary : public ::testing::Test {
protected:
    ClashLibTestLibrary m_record;
    FakeClock m_clock;
    // Declared last, so it is built after the clock it is given and destroyed before it.
    ClashLibHandler m_handler{QStringLiteral(VESKAR_CLASHLIB_TEST_LIBRARY), m_clock};

    // Empties the log first, because the tests compare whole lists and must not see calls logged
    // before their own body.
    void SetUp() override { m_record.takeCalls(); }
    // Runs after each test of this fixture, so a test that reads texts needs no release check of
    // its own.
    void TearDown() override { EXPECT_EQ(m_record.outstandingTexts(), 0) << "a returned text was not released"; }
};

TEST_F(ClashLibHandlerBoundary, ActionsAndQuickStartCompleteWithTheirPortMessage)
{
    // Characters outside ASCII make a wrong encoding visible, both in the echoed reply and in the
    // logged call.
    const QString action = QStringLiteral(R"({"method":"getProxies","data":"节点 ✓","id":"x"})");
    EXPECT_EQ(awaitTask(m_handler.invokeAction(action)), QStringLiteral("echo:") + action);

    UpdateConfigParams params;
    params.profileId = QStringLiteral("p1");
    params.config = {{"external-controller", ""}};
    CoreState state;
    state.currentProfileName = QStringLiteral("Profil été");
    // An empty result means the core started. With the home "/fail" the recording library reports
    // an error, which comes back as the task's text and not as an exception.
    EXPECT_EQ(awaitTask(m_handler.quickStart(QStringLiteral("/home/é"), params, state)), QString());
    EXPECT_EQ(awaitTask(m_handler.quickStart(QStringLiteral("/fail"), params, state)), QStringLiteral("cannot start"));

    const QStringList calls = m_record.takeCalls();
    // The failed quick start crossed the interface as well, so it is counted here, though its text
    // is not compared.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("invokeAction:") + action);
    EXPECT_EQ(calls[1],
        QStringLiteral("quickStart:/home/é|") + QString::fromStdString(params.toJson().dump()) + QLatin1Char('|') +
            QString::fromStdString(state.toJson().dump()));
}

TEST_F(ClashLibHandlerBoundary, PlainCallsPassTheirTexts)
{
    m_handler.attachMessagePort(5);
    m_handler.attachInvokePort(6);
    EXPECT_TRUE(m_handler.startListener());
    m_handler.updateDns(QStringLiteral("8.8.8.8"));
    m_handler.setFdMap(QStringLiteral("s-1"));
    // The item crosses as one compact JSON object, unlike the plain texts of the calls before it.
    m_handler.setProcessMap(ProcessMapItem{QStringLiteral("c1"), QStringLiteral("org.example")});
    // Comparing the whole list also proves the order and that no further call was made.
    EXPECT_EQ(m_record.takeCalls(),
        (QStringList{QStringLiteral("attachMessagePort:5"), QStringLiteral("attachInvokePort:6"),
            QStringLiteral("startListener"), QStringLiteral("updateDns:8.8.8.8"), QStringLiteral("setFdMap:s-1"),
            QStringLiteral(R"(setProcessMap:{"id":"c1","value":"org.example"})")}));
}

TEST_F(ClashLibHandlerBoundary, ReturnedTextsAreCopiedAndReleased)
{
    EXPECT_EQ(m_handler.getCurrentProfileName(), QStringLiteral("Profil été ✓"));
    const AndroidVpnOptions options = m_handler.getAndroidVpnOptions();
    EXPECT_TRUE(options.enable);
    EXPECT_EQ(options.port, 7890);
    EXPECT_TRUE(options.routeAddress.isEmpty());

    // The descriptor selects the recording library's answer: 0 and 1 give texts without a usable
    // time, 2 gives one in milliseconds.
    EXPECT_EQ(m_handler.startTun(0), std::nullopt) << "the empty text: not started";
    EXPECT_EQ(m_handler.startTun(1), std::nullopt) << "a text that is no time";
    const auto started = m_handler.startTun(2);
    ASSERT_TRUE(started.has_value());
    // The value ends in 123 milliseconds, so a conversion through whole seconds would give
    // 1700000000000 and fail.
    EXPECT_EQ(started->toMSecsSinceEpoch(), 1700000000123);
    // The instant alone does not tell local time from UTC, so the time spec is checked separately.
    EXPECT_EQ(started->timeSpec(), Qt::LocalTime);
}

TEST_F(ClashLibHandlerBoundary, AMissingSymbolFailsItsFirstUseClearly)
{
    // The fixture has already built the handler, so the absent symbol did not prevent creation and
    // shows up just when it is called.
    try {
        m_handler.getTraffic();
        ADD_FAILURE() << "no error";
    } catch (const NativeLibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("\"getTraffic\""), std::string::npos) << e.what();
    }
    // The handler stays usable.
    EXPECT_TRUE(m_handler.startListener());
}

TEST(ClashLibHandler, AMissingLibraryOrBridgeFailsCreationClearly)
{
    const struct {
        const char* path;
        const char* messagePart;
    } cases[] = {
        {"/nonexistent/libclash.so", "cannot load the native library /nonexistent/libclash.so"},
        {"", "no path given"},
        // A real library that is no core library.
        {"libm.so.6", "has no symbol \"initNativeApiBridge\""},
    };
    // The last case loads but lacks the bridge symbol, so that one is needed at creation, unlike
    // getTraffic above.
    for (const auto& c : cases) {
        try {
            ClashLibHandler handler{QString::fromUtf8(c.path)};
            ADD_FAILURE() << c.path << ": opened";
        } catch (const NativeLibraryError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

#ifdef VESKAR_STANDIN_CORE_LIBRARY
// Against the stand-in core built as a library: the whole bridge with a real core behind it.
TEST(ClashLibHandlerStandin, RunsTheCoreInProcess)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("profiles")));
    QFile profile(home.filePath(QStringLiteral("profiles/lib.yaml")));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("proxies:\n  - {name: node-1, type: socks5, server: 127.0.0.1, port: 1}\n");
    // Closing flushes the text to disk before the core reads the profile.
    profile.close();

    FakeClock clock;
    ClashLibHandler handler{QStringLiteral(VESKAR_STANDIN_CORE_LIBRARY), clock};
    QStringList events;
    // The callback refers to the local list, so the port is closed at the end of the test.
    const qint64 eventPort = LibPorts::instance().open([&](const QVariant& event) { events.append(event.toString()); });
    handler.attachMessagePort(eventPort);

    UpdateConfigParams params;
    // The id selects the file: "lib" leads to profiles/lib.yaml written above, while "missing" has
    // no file and makes the later start return an error text.
    params.profileId = QStringLiteral("lib");
    params.config = {{"mixed-port", freeLoopbackPort()}};  // 0 would turn the listener off
    CoreState state;
    state.currentProfileName = QStringLiteral("Library profile ✓");
    state.vpnProps = {{"enable", true}};
    EXPECT_EQ(awaitTask(handler.quickStart(home.path(), params, state)), QString());
    params.profileId = QStringLiteral("missing");
    EXPECT_TRUE(
        awaitTask(handler.quickStart(home.path(), params, state)).startsWith(QStringLiteral("the profile file ")));

    const auto reply = OrderedJson::parse(awaitTask(
        handler.invokeAction(QStringLiteral(R"({"method":"getProxies","data":null,"default-value":"","id":"p#1"})")))
                                              .toStdString());
    EXPECT_EQ(reply["id"], "p#1");
    // The data field is itself a JSON text, so it takes a second parse to reach the proxies.
    EXPECT_TRUE(OrderedJson::parse(reply["data"].get<std::string>()).contains("node-1"));

    // Log events flow once the log stream is on.
    const auto logOn = OrderedJson::parse(awaitTask(
        handler.invokeAction(QStringLiteral(R"({"method":"startLog","data":null,"default-value":null,"id":"l#1"})")))
                                              .toStdString());
    EXPECT_EQ(logOn["data"], true);
    // Called after startLog was answered, because the awaited line about the mixed port can only
    // arrive as an event while logs are streamed.
    EXPECT_TRUE(handler.startListener());
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::any_of(events.cbegin(), events.cend(),
                [](const QString& event) { return event.contains(QStringLiteral("mixed port listening")); });
        },
        10000))
        << events.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(handler.getCurrentProfileName(), QStringLiteral("Library profile ✓"));
    // The handler and the expected value use the same fixed clock, so the comparison does not
    // depend on real time.
    clock.set(QDateTime::fromMSecsSinceEpoch(1000));
    EXPECT_EQ(handler.getTraffic(), Traffic::make(0, 0, clock));
    EXPECT_TRUE(handler.getAndroidVpnOptions().enable);
    EXPECT_EQ(handler.startTun(5), std::nullopt);
    LibPorts::instance().close(eventPort);
}
#endif

}  // namespace
}  // namespace veskar
