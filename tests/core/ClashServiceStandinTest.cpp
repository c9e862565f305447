// The socket service against the real stand-in core, started as a child process.
#include "core/ClashService.h"

#include "fakes/AwaitTask.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE

namespace veskar {
namespace {

class ClashServiceStandinTest : public ::testing::Test {
protected:
    void startService(const QByteArray& faultScript = {})
    {
        if (!faultScript.isEmpty()) {
            const QString path = dir.filePath(QStringLiteral("faults.json"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(faultScript);
            file.close();
            qputenv("VESKAR_STANDIN_FAULTS", path.toUtf8());
        }
        helper.usable = false;  // no helper service: the core runs as our child
        service = std::make_unique<ClashService>(
            ClashService::Settings{[] { return QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE); },
                dir.filePath(QStringLiteral("core.pid"))},
            &host, &helper);
        service->start();
    }

    void TearDown() override
    {
        qunsetenv("VESKAR_STANDIN_FAULTS");
        if (service) {
            awaitTask(service->shutdown());
        }
    }

    QTemporaryDir dir;
    FakeCoreHost host;
    FakeHelperAccess helper;
    std::unique_ptr<ClashService> service;
};

TEST_F(ClashServiceStandinTest, RequestMadeBeforeTheCoreConnectsIsAnsweredByIt)
{
    startService();
    // Asked at once, while the child is still starting: it waits for the connection.
    auto task = service->validateConfig(QStringLiteral("proxies: [\n"));
    const QString error = awaitTask(std::move(task));
    EXPECT_TRUE(service->isConnected());
    EXPECT_TRUE(service->hasChild());
    EXPECT_FALSE(error.isEmpty()) << "the stand-in names the YAML problem";
    EXPECT_EQ(awaitTask(service->validateConfig(QStringLiteral("proxies: []\n"))), QString());
}

TEST_F(ClashServiceStandinTest, KilledCoreEndsPendingRequestsAtOnceAndAsksForARestart)
{
    // getProxies is never answered, so only the loss of the core can end it early.
    startService(R"({"methods":{"getProxies":{"no-reply":true}}})");
    EXPECT_EQ(awaitTask(service->validateConfig(QStringLiteral("proxies: []\n"))), QString());
    const qint64 pid = service->childPid();
    ASSERT_GT(pid, 0);
    auto pending = service->getProxies();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(awaitTask(std::move(pending)), QString());
    // Well under the request's own 5 s time-out.
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_TRUE(FakeCorePeer::waitUntil([&] { return host.restarts == 1; }));
    EXPECT_FALSE(service->isConnected());
}

}  // namespace
}  // namespace veskar

#endif
