// The event relay against the real stand-in core, with the core's fault script holding back
// chosen events: the paths for a provider that loads after the apply's reply and for a delay
// result that arrives after the others.
#include "base/AppPath.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashManagerHost.h"
#include "proxycore/ClashService.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "fakes/StubHttpServer.h"
#include "support/AwaitTask.h"
#include "support/StandinCore.h"

#include "model/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE

namespace veskar {
namespace {

// Records what the relay delivers, in the order of arrival; the other callbacks do nothing, as the
// tests only ask about delays and providers.
class OrderHost final : public ClashManagerHost {
public:
    void addLog(const Log&) override { }
    void showNotifier(const QString&) override { }
    void setDelay(const Delay& delay) override { delays.append(delay.name); }
    void updateGroupsDebounce() override { }
    void addRequest(const Connection&) override { }
    void setProvider(const ExternalProvider& provider) override { providers.append(provider); }
    void handleChangeProfile() override { }
    void updateClashConfigDebounce() override { }
    QStringList delays;
    QList<ExternalProvider> providers;
};

// Events travel from the service's coreEvent signal through messages to the manager and on to the
// host. The core works in the temporary home folder, so a profile written as profiles/p1.yaml is
// the one that the id p1 applies.
class StandinEventOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script is in place before the core is started, and holds back two events by 200 ms
        // each: the load of the provider sub and the delay result of the proxy slow.
        ASSERT_TRUE(StandinCore::useFaults(home.path(),
            R"({"event-delays": [{"type": "loaded", "name": "sub", "delay-ms": 200},
                                 {"type": "delay", "name": "slow", "delay-ms": 200}]})"));
        paths = std::make_unique<AppPath>(AppPath::Sources{});
        service = StandinCore::makeService(home.filePath(QStringLiteral("core.pid")), &coreHost, helper);
        // Connected before start, so an event the core sends early is not lost.
        QObject::connect(service.get(), &ClashService::coreEvent,
            [this](const std::string& text) { messages.push(text); });
        service->start();
        ASSERT_TRUE(waitUntil([&] { return service->isConnected(); }, 20000));
        core = std::make_unique<ClashCore>(*service, *paths, clock, &coreHost);
        manager = std::make_unique<ClashManager>(*core, messages, host);
        manager->mount({});
        ASSERT_TRUE(awaitTask(service->init(home.path())));
    }
    void TearDown() override
    {
        StandinCore::useFaults(home.path());
        // The manager goes before the shutdown, so it is no longer there for what the core sends
        // while it ends.
        manager.reset();
        // Null when a check in SetUp failed early: GoogleTest then skips the test body but still
        // calls TearDown.
        if (service) {
            awaitTask(service->shutdown());
        }
    }
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = home.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Members are destroyed from the last to the first, so the manager, the core and the service
    // go before the clock, messages and host they refer to.
    QTemporaryDir home;
    FakeClock clock;
    FakeCoreHost coreHost;
    FakeHelperAccess helper;
    ClashMessage messages{clock};
    OrderHost host;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<ClashService> service;
    std::unique_ptr<ClashCore> core;
    std::unique_ptr<ClashManager> manager;
};

TEST_F(StandinEventOrderTest, AProviderLoadedAfterTheApplyReplyReplacesItsEntry)
{
    StubHttpServer subscription([](const StubRequest&) {
        return StubReply{200, {{"Subscription-Userinfo", "upload=1; download=2; total=300; expire=0"}},
            "proxies:\n  - {name: remote, type: socks5, server: 127.0.0.1, port: 1}\n", StubReply::Mode::cut};
    });
    // The port is known only once the stub server listens, so the profile text is put together
    // around it.
    write(QStringLiteral("profiles/p1.yaml"),
        QByteArrayLiteral("proxy-providers:\n  sub: {type: http, url: \"http://127.0.0.1:") +
            QByteArray::number(subscription.port()) +
            "/sub\"}\nproxy-groups:\n  - {name: Subs, type: select, use: [sub]}\n");
    UpdateConfigParams params;
    params.profileId = QStringLiteral("p1");
    ASSERT_EQ(awaitTask(core->updateConfig(params)), QString());

    // What an apply reads right after the reply: the provider is there, its event is not yet.
    const QList<ExternalProvider> providers = awaitTask(core->getExternalProviders());
    ASSERT_EQ(providers.size(), 1);
    EXPECT_EQ(providers[0].count, 1);
    // Has to be checked before the wait below, and needs both answers above to arrive within the
    // 200 ms hold.
    EXPECT_TRUE(host.providers.isEmpty());

    ASSERT_TRUE(waitUntil([&] { return !host.providers.isEmpty(); }));
    EXPECT_EQ(host.providers[0].name, QStringLiteral("sub"));
    ASSERT_TRUE(host.providers[0].subscriptionInfo.has_value());
    // The 300 comes from total in the Subscription-Userinfo header of the stub's reply.
    EXPECT_EQ(host.providers[0].subscriptionInfo->total, 300);
}

TEST_F(StandinEventOrderTest, ADelayResultHeldBackArrivesAfterTheOthersAndStillFindsItsRequest)
{
    write(QStringLiteral("profiles/p1.yaml"),
        "proxies:\n  - {name: slow, type: socks5, server: 127.0.0.1, port: 1}\n"
        "  - {name: fast, type: socks5, server: 127.0.0.1, port: 1}\n");
    UpdateConfigParams params;
    params.profileId = QStringLiteral("p1");
    ASSERT_EQ(awaitTask(core->updateConfig(params)), QString());

    const QString url = QStringLiteral("http://127.0.0.1:1/");
    // Both requests are open at once and slow is asked first, so the order fast, slow at the end
    // comes from the held event and not from the order of asking.
    auto slow = core->getDelay(url, QStringLiteral("slow"));
    auto fast = core->getDelay(url, QStringLiteral("fast"));
    const Delay fastResult = awaitTask(std::move(fast));
    const Delay slowResult = awaitTask(std::move(slow));
    EXPECT_EQ(fastResult.name, QStringLiteral("fast"));
    EXPECT_EQ(slowResult.name, QStringLiteral("slow"));
    EXPECT_EQ(slowResult.value, -1) << "nothing listens on port 1";
    ASSERT_TRUE(waitUntil([&] { return host.delays.size() == 2; }));
    EXPECT_EQ(host.delays, (QStringList{QStringLiteral("fast"), QStringLiteral("slow")}));
}

}  // namespace
}  // namespace veskar

#endif
