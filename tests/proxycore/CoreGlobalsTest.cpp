/*
 * Exercises the process-wide accessors for the core facade, its transport and the event queue,
 * with fakes for the host, the helper and the core process. The facade is global state that
 * outlives a test, so each test begins by releasing any earlier one, and the first clashCore()
 * call made with the fakes installed builds a new one. The environment is set back to null at the
 * end because the fakes are locals of the test body.
 */
#include "proxycore/CoreGlobals.h"

#include "base/AppPath.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashMessage.h"
#include "proxycore/ClashService.h"

#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "support/AwaitTask.h"

#include "model/Connection.h"
#include "model/Delay.h"
#include "model/Log.h"

#include <gtest/gtest.h>

#include <vector>

#include <stdexcept>

namespace veskar {
namespace {

TEST(CoreGlobals, FacadeIsCreatedOnFirstUseWithTheTransportItDrives)
{
    releaseClashCore();
    setCoreEnvironment(nullptr, nullptr);
    EXPECT_EQ(clashService(), nullptr);
    EXPECT_THROW(clashCore(), std::logic_error);
    // The failed creation leaves no half-built transport behind.
    EXPECT_EQ(clashService(), nullptr);

    FakeCoreHost host;
    FakeHelperAccess helper;
    setCoreEnvironment(&host, &helper);
    ClashCore& core = clashCore();
    ASSERT_NE(clashService(), nullptr);
    EXPECT_EQ(&core.clashInterface(), clashService());
    EXPECT_EQ(&clashCore(), &core);
    EXPECT_TRUE(awaitTask(core.preload()));
    // Creation starts the core at once, through the helper here, with the server's port.
    ASSERT_TRUE(waitUntil([&] { return !helper.starts.isEmpty() && !clashService()->isStarting(); }));
    EXPECT_EQ(helper.starts,
        QStringList{appPath().corePath() + QLatin1Char(' ') + QString::number(clashService()->serverPort())});

    awaitTask(core.shutdown());
    releaseClashCore();
    EXPECT_EQ(clashService(), nullptr);
    setCoreEnvironment(nullptr, nullptr);
}

// Records the events the process-wide queue hands out.
struct EventRecorder final : AppMessageListener {
    void onLog(const Log& log) override { logs.append(log.payload().value_or(QString())); }
    void onDelay(const Delay& delay) override { delays.append(delay.name); }
    void onRequest(const Connection& connection) override { requests.append(connection.id); }
    void onLoaded(const QString& providerName) override { loaded.append(providerName); }

    QStringList logs;
    QStringList delays;
    QStringList requests;
    QStringList loaded;
};

TEST(CoreGlobals, CoreEventsReachTheProcessWideQueueThroughTheFacade)
{
    releaseClashCore();
    FakeCoreHost host;
    FakeHelperAccess helper;
    setCoreEnvironment(&host, &helper);
    EventRecorder recorder;
    clashMessage().addListener(&recorder);
    ClashCore& core = clashCore();
    ASSERT_TRUE(awaitTask(core.preload()));
    ASSERT_TRUE(waitUntil([&] { return !helper.starts.isEmpty() && !clashService()->isStarting(); }));
    FakeCorePeer peer(clashService()->serverPort());
    ASSERT_TRUE(waitUntil([&] { return clashService()->isConnected(); }));

    for (const char* event : {R"({"type":"log","data":{"LogLevel":"info","Payload":"hello"}})",
             R"({"type":"delay","data":{"name":"n1","url":"https://t","value":12}})",
             R"({"type":"loaded","data":"sub"})"}) {
        // nlohmann turns the char pointer into a JSON string, so the event travels as text nested
        // in "data", not as an object.
        peer.send(QByteArray::fromStdString(
            nlohmann::json{{"method", "message"}, {"data", event}, {"id", nullptr}}.dump() + "\n"));
    }
    // The loaded event goes out last, so once it is recorded the two before it should be in as
    // well.
    EXPECT_TRUE(waitUntil([&] { return !recorder.loaded.isEmpty(); }));
    EXPECT_EQ(recorder.logs, QStringList{QStringLiteral("hello")});
    EXPECT_EQ(recorder.delays, QStringList{QStringLiteral("n1")});
    EXPECT_EQ(recorder.loaded, QStringList{QStringLiteral("sub")});

    // The queue is process-wide and the recorder a local, so the recorder must leave the queue
    // before the test ends.
    clashMessage().removeListener(&recorder);
    awaitTask(core.shutdown());
    releaseClashCore();
    setCoreEnvironment(nullptr, nullptr);
}

TEST(CoreGlobals, CallersWaitingWhenTheBridgeIsReleasedResumeWhileTheFacadeIsWhole)
{
    releaseClashCore();
    FakeCoreHost host;
    FakeHelperAccess helper;
    setCoreEnvironment(&host, &helper);
    ClashCore& core = clashCore();
    ASSERT_TRUE(waitUntil([&] { return !helper.starts.isEmpty() && !clashService()->isStarting(); }));
    FakeCorePeer peer(clashService()->serverPort());
    ASSERT_TRUE(waitUntil([&] { return clashService()->isConnected(); }));

    // The peer never answers: only the release ends the wait, and the caller then asks again.
    std::vector<bool> answers;
    // Facade and result list are parameters, not captures: the lambda object dies at the end of
    // this statement, while the coroutine goes on and keeps its parameters. A QCoro task starts at
    // once and runs on though its handle is dropped.
    auto caller = [](ClashCore& facade, std::vector<bool>& out) -> QCoro::Task<> {
        out.push_back(co_await facade.isInit());
        out.push_back(co_await facade.isInit());
    }(core, answers);
    // One line at the peer shows that the caller is suspended in its first isInit() when the
    // release comes.
    ASSERT_TRUE(peer.waitForLines(1));
    releaseClashCore();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // The second isInit() gave false without sending anything, so the count stays at one.
    EXPECT_EQ(peer.lines.size(), 1);
    setCoreEnvironment(nullptr, nullptr);
}

}  // namespace
}  // namespace veskar
