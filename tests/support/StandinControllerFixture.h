#pragma once

// The control layer and its controller over the real stand-in core process; for targets that
// define VESKAR_STANDIN_CORE_EXECUTABLE.
#include "base/AppPath.h"
#include "base/DownloadClient.h"
#include "control/AppController.h"
#include "control/Debouncer.h"
#include "control/GlobalState.h"
#include "control/ManagedSubscription.h"
#include "control/Preferences.h"
#include "control/StateCoreHost.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeAccountSync.h"
#include "fakes/FakeAppDialogs.h"
#include "fakes/FakeAppWindow.h"
#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeHelperAccess.h"
#include "fakes/FakeLoadingIndicator.h"
#include "fakes/FakeScheduler.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FakeWindowsHelper.h"
#include "fakes/FreePort.h"
#include "fakes/StubHttpServer.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashService.h"
#include "proxycore/CoreConfigStatus.h"
#include "proxycore/ProfileFiles.h"
#include "support/QtPrinting.h"
#include "support/StandinCore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace veskar {

/// The account's synchronisation of its managed profile: records each run and fails with
/// `failure` when one is set.
class FakeManagedSubscription final : public ManagedSubscription {
public:
    std::optional<QString> managedSubscribeUrl() const override { return managedUrl; }
    QCoro::Task<std::optional<QString>> syncManagedSubscription(const QString& previousSubscribeUrl) override
    {
        syncs.append(previousSubscribeUrl);
        co_return std::optional<QString>(failure);
    }

    std::optional<QString> managedUrl;
    std::optional<QString> failure;
    QStringList syncs;
};

/// The control layer and its controller over a stand-in core started as a child process; time runs on a fake clock
/// while the core answers in real time.
class StandinControllerFixture : public ::testing::Test {
public:
    /// Two socks5 nodes that lead nowhere, in one selector group.
    static constexpr const char* kProfile = R"(proxies:
  - {name: HK, type: socks5, server: 127.0.0.1, port: 9}
  - {name: JP, type: socks5, server: 127.0.0.1, port: 9}
proxy-groups:
  - {name: Proxy, type: select, proxies: [HK, JP]}
rules:
  - MATCH,Proxy
)";

protected:
    void start(const QByteArray& faultScript = {})
    {
        ASSERT_TRUE(StandinCore::useFaults(dir.path(), faultScript));
        AppPath::Sources sources;
        sources.appSupportDir = dir.filePath(QStringLiteral("support"));
        paths = std::make_unique<AppPath>(sources);
        // The core first, as the application starts it.
        service = StandinCore::makeService(paths->corePidPath(), &host, helperAccess);
        // Requests the core leaves unanswered end soon, so nothing is still waiting at teardown.
        service->setTimeouts(
            [](ActionMethod, std::chrono::milliseconds d) { return std::min(d, std::chrono::milliseconds(2000)); });
        service->start();
        core = std::make_unique<ClashCore>(*service, *paths, scheduler.clock(), &host);

        preferences =
            std::make_unique<Preferences>(Preferences::Settings{dir.filePath(QStringLiteral("shared_preferences.json")),
                                              QStringLiteral("tolmir"), {}},
                secrets);
        state = std::make_unique<GlobalState>(GlobalState::Settings{QStringLiteral("1.0.0"), mixedPort,
                                                  QStringLiteral("127.0.0.1:0"), std::chrono::seconds(1), {}, {}},
            *preferences, scheduler);
        awaitTask(state->initApp(10, 1000));
        state->attachCore(core.get());
        providers = std::make_unique<StateProviders>(*state);
        selectors = std::make_unique<StateSelectors>(*providers, nullptr);
        download = std::make_unique<DownloadClient>([] { return QStringLiteral("ua"); });
        profileFiles = std::make_unique<ProfileFiles>(
            *paths, [this](QString text) { return core->validateConfig(std::move(text)); }, *download,
            scheduler.clock(), &host,
            ProfileFiles::Settings{3, {std::chrono::milliseconds(10), std::chrono::milliseconds(10)}});
        debouncer = std::make_unique<Debouncer>(scheduler);
        status = std::make_unique<CoreConfigStatusNotifier>(scheduler.clock());
        picker = std::make_unique<Picker>(files, dir.path());
        controller = std::make_unique<AppController>(AppController::Services{state.get(), providers.get(),
            selectors.get(), core.get(), service.get(), profileFiles.get(), debouncer.get(), status.get(), &helper,
            &dialogs, &loading, &window, &desktop, &account, paths.get(), &subscription, picker.get()});
        host.setController(controller.get());
    }

    /// Work the case left running ends before the layer goes: an apply begun by a change of the
    /// current profile or a refresh (waited for; one still only armed is dropped), and the
    /// requests the exit cut off (one the core left unanswered).
    void TearDown() override
    {
        StandinCore::useFaults(dir.path());
        if (debouncer) {
            debouncer->cancel(DebounceTag::applyProfile);
        }
        if (status) {
            EXPECT_TRUE(runUntil([this] { return status->value().phase != CoreConfigPhase::applying; }))
                << "an apply was still running at the end of the case";
        }
        if (service) {
            waitUntil([this] { return service->pendingCount() == 0; }, 10000);
            QCoreApplication::processEvents();
        }
    }

    /// Writes `text` as the current profile "p1".
    void addProfile(const char* text = kProfile)
    {
        QDir().mkpath(paths->profilesPath());
        QFile file(paths->getProfilePath(QStringLiteral("p1")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        Profile profile;
        profile.id = QStringLiteral("p1");
        profile.label = QStringLiteral("Home");
        providers->profiles.setProfile(profile);
        providers->currentProfileId.set(QStringLiteral("p1"));
    }

    /// Moves the fake clock in steps until `done` holds, letting the core answer in between.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds step = std::chrono::milliseconds(100),
        int steps = 100)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            scheduler.advance(step);
            waitUntil(done, 50);
        }
        return done();
    }

    /// Exits; the process would end within the limit with the system proxy put back.
    void exitWithinTheLimit()
    {
        QSignalSpy finished(controller.get(), &AppController::exitFinished);
        const qint64 began = scheduler.clock().nowMs();
        auto exit = controller->handleExit();
        ASSERT_TRUE(runUntil([&] { return !finished.isEmpty(); }));
        EXPECT_LE(scheduler.clock().nowMs() - began, 3000);
        EXPECT_EQ(desktop.systemProxyStops, 1);
        EXPECT_EQ(window.exitCodes, std::vector<int>{0});
    }

    bool mixedPortOpen() const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, mixedPort);
        return socket.waitForConnected(2000);
    }

    QTemporaryDir dir;
    quint16 mixedPort = freeLoopbackPort();
    FakeScheduler scheduler;
    FakeSecretStore secrets;
    FakeHelperAccess helperAccess;
    StateCoreHost host{[](const QString&) {
    }};
    FakeWindowsHelper helper;
    FakeAppDialogs dialogs;
    FakeAppWindow window;
    FakeDesktopServices desktop;
    FakeAccountSync account;
    FakeLoadingIndicator loading;
    FakeManagedSubscription subscription;
    FakeFileDialogs files;
    std::unique_ptr<Picker> picker;
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<ClashService> service;
    std::unique_ptr<ClashCore> core;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<GlobalState> state;
    std::unique_ptr<StateProviders> providers;
    std::unique_ptr<StateSelectors> selectors;
    std::unique_ptr<DownloadClient> download;
    std::unique_ptr<ProfileFiles> profileFiles;
    std::unique_ptr<Debouncer> debouncer;
    std::unique_ptr<CoreConfigStatusNotifier> status;
    std::unique_ptr<AppController> controller;
};

}  // namespace veskar
