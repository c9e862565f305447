// The store and the controller driving the real stand-in core process, headless: first run,
// apply, proxy run, node change, stop and exit; profiles added, refreshed, reordered and
// deleted with their files downloaded from a loopback server.
#include "core/AppPath.h"
#include "core/ClashCore.h"
#include "core/ClashService.h"
#include "core/CoreConfigStatus.h"
#include "core/DownloadClient.h"
#include "core/ProfileFiles.h"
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
#include "state/AppController.h"
#include "state/Debouncer.h"
#include "state/GlobalState.h"
#include "state/ManagedSubscription.h"
#include "state/Preferences.h"
#include "state/StateCoreHost.h"
#include "state/StateProviders.h"
#include "state/StateSelectors.h"
#include "support/QtPrinting.h"
#include "support/StandinCore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace veskar {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

const char* const kProfile = R"(proxies:
  - {name: HK, type: socks5, server: 127.0.0.1, port: 9}
  - {name: JP, type: socks5, server: 127.0.0.1, port: 9}
proxy-groups:
  - {name: Proxy, type: select, proxies: [HK, JP]}
rules:
  - MATCH,Proxy
)";

/// The account's synchronisation of its managed profile: records each run and fails with
/// `failure` when one is set.
class FakeManagedSubscription final : public ManagedSubscription {
public:
    std::optional<QString> managedSubscribeUrl() const override { return managedUrl; }
    QCoro::Task<std::optional<QString>> syncManagedSubscription(const QString& previousSubscribeUrl) override
    {
        syncs.append(previousSubscribeUrl);
        co_return failure;
    }

    std::optional<QString> managedUrl;
    std::optional<QString> failure;
    QStringList syncs;
};

/// The whole layer over a stand-in core started as a child process; time runs on a fake clock
/// while the core answers in real time.
class StateStandinTest : public ::testing::Test {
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
        state = std::make_unique<GlobalState>(
            GlobalState::Settings{QStringLiteral("1.0.0"), mixedPort, QStringLiteral("127.0.0.1:0"), 1s, {}, {}},
            *preferences, scheduler);
        awaitTask(state->initApp(10, 1000));
        state->attachCore(core.get());
        providers = std::make_unique<StateProviders>(*state);
        selectors = std::make_unique<StateSelectors>(*providers, nullptr);
        download = std::make_unique<DownloadClient>([] { return QStringLiteral("ua"); });
        profileFiles = std::make_unique<ProfileFiles>(
            *paths, [this](QString text) { return core->validateConfig(std::move(text)); }, *download,
            scheduler.clock(), &host, ProfileFiles::Settings{3, {10ms, 10ms}});
        debouncer = std::make_unique<Debouncer>(scheduler);
        status = std::make_unique<CoreConfigStatusNotifier>(scheduler.clock());
        picker = std::make_unique<Picker>(files, dir.path());
        controller = std::make_unique<AppController>(AppController::Services{state.get(), providers.get(),
            selectors.get(), core.get(), service.get(), profileFiles.get(), debouncer.get(), status.get(), &helper,
            &dialogs, &loading, &window, &desktop, &account, paths.get(), &subscription, picker.get()});
        host.setController(controller.get());
    }

    /// Work the exit cut off (a request the core left unanswered) ends before the layer goes.
    void TearDown() override
    {
        StandinCore::useFaults(dir.path());
        if (service) {
            waitUntil([this] { return service->pendingCount() == 0; }, 10000);
            QCoreApplication::processEvents();
        }
    }

    void addProfile()
    {
        QDir().mkpath(paths->profilesPath());
        QFile file(paths->getProfilePath(QStringLiteral("p1")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProfile);
        file.close();
        Profile profile;
        profile.id = QStringLiteral("p1");
        profile.label = QStringLiteral("Home");
        providers->profiles.setProfile(profile);
        providers->currentProfileId.set(QStringLiteral("p1"));
    }

    /// Moves the fake clock in steps until `done` holds, letting the core answer in between.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds step = 100ms, int steps = 100)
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

TEST_F(StateStandinTest, FromFirstRunThroughAProxyRunToExit)
{
    start();
    // First run: the defaults were created and saved.
    const std::optional<Config> saved = awaitTask(preferences->getConfig());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->patchClashConfig.mixedPort, mixedPort);

    addProfile();
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());
    EXPECT_TRUE(providers->init.value());
    EXPECT_EQ(selectors->getSelectedProxyName(QStringLiteral("Proxy")), QStringLiteral("HK"));

    // The proxy starts and the loop publishes run time and traffic.
    awaitTask(controller->updateStatus(true));
    EXPECT_TRUE(mixedPortOpen());
    ASSERT_TRUE(runUntil([&] { return providers->traffics.value().size() >= 3; }));
    EXPECT_GE(providers->runTime.value().value_or(0), 2000);
    // Start-up stopped the run (no auto-run), this start sends the panel through the tunnel.
    EXPECT_EQ(account.contexts, (std::vector<bool>{false, true}));

    // A node is changed and the core reports it selected.
    controller->updateCurrentSelectedMap(QStringLiteral("Proxy"), QStringLiteral("JP"));
    controller->changeProxyDebounce(QStringLiteral("Proxy"), QStringLiteral("JP"));
    ASSERT_TRUE(runUntil([&] {
        const auto g = Group::getGroup(providers->groups.value(), QStringLiteral("Proxy"));
        return g && g->now == QStringLiteral("JP");
    }));
    EXPECT_EQ(providers->profiles.value().constFirst().selectedMap.value(QStringLiteral("Proxy")),
        QStringLiteral("JP"));

    // The proxy stops: listener closed, figures cleared.
    awaitTask(controller->updateStatus(false));
    EXPECT_FALSE(mixedPortOpen());
    EXPECT_TRUE(providers->traffics.value().isEmpty());
    EXPECT_EQ(providers->runTime.value(), std::nullopt);
    EXPECT_EQ(awaitTask(core->getTotalTraffic()).up.value(), 0);

    // Exit: the system proxy cleared, the configuration saved, the core stopped.
    exitWithinTheLimit();
    EXPECT_EQ(awaitTask(preferences->getConfig())->profiles.constFirst().selectedMap.value(QStringLiteral("Proxy")),
        QStringLiteral("JP"));
    EXPECT_EQ(service->phase(), ClashService::Phase::closed);
}

TEST_F(StateStandinTest, ExitFinishesWithinTheLimitWhenTheCoreStopsAnswering)
{
    start(R"({"methods": {"stopListener": {"no-reply": true}, "getTraffic": {"no-reply": true}}})");
    addProfile();
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready);
    awaitTask(controller->updateStatus(true));

    exitWithinTheLimit();
    EXPECT_TRUE(awaitTask(preferences->getConfig()).has_value());
}

/// Profile files served on loopback: "/sub/<name>" gives the text stored under that name, an
/// unknown name a server error.
struct ProfileServer {
    ProfileServer()
        : server([this](const StubRequest& r) {
              requests.append(QString::fromUtf8(r.path));
              const auto it = texts.find(QString::fromUtf8(r.path).section(QLatin1Char('/'), 2));
              if (it == texts.end()) {
                  return StubReply{500, {}, "gone", StubReply::Mode::respond};
              }
              return StubReply{200, {{"Content-Type", "text/yaml"}}, it->second, StubReply::Mode::respond};
          })
    { }
    QString url(const char* name) const { return server.origin() + QStringLiteral("/sub/") + QLatin1String(name); }

    std::map<QString, QByteArray> texts;
    QStringList requests;
    StubHttpServer server;
};

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray withNode(const char* node)
{
    return QByteArray(kProfile).replace("JP", node);
}

TEST_F(StateStandinTest, ProfilesAreAddedReorderedAndDeletedWithTheirFiles)
{
    start();
    ProfileServer web;
    web.texts = {{u"home"_s, kProfile}, {u"work"_s, withNode("SG")}};
    loading.mounted = true;

    const std::optional<QString> first = awaitTask(controller->addProfileFormURL(web.url("home")));
    ASSERT_TRUE(first) << loading.dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(providers->currentProfileId.value(), first);
    EXPECT_EQ(fileText(paths->getProfilePath(*first)), kProfile);

    // The second one is stored but leaves the current profile as it was.
    const std::optional<QString> second = awaitTask(controller->addProfileFormURL(web.url("work")));
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(providers->currentProfileId.value(), first);
    EXPECT_EQ(fileText(paths->getProfilePath(*second)), withNode("SG"));

    // A download that fails adds nothing and is shown under the loading indicator's title.
    EXPECT_EQ(awaitTask(controller->addProfileFormURL(web.url("missing"))), std::nullopt);
    EXPECT_EQ(providers->profiles.value().size(), 2);
    ASSERT_EQ(loading.dialogs.size(), 1);
    EXPECT_TRUE(loading.dialogs[0].startsWith(QStringLiteral("AddProfile: ")));

    // Without the home scaffold nothing is downloaded.
    loading.mounted = false;
    web.requests.clear();
    EXPECT_EQ(awaitTask(controller->addProfileFormURL(web.url("home"))), std::nullopt);
    EXPECT_TRUE(web.requests.isEmpty());

    // The user's order.
    QList<Profile> reordered = providers->profiles.value();
    std::reverse(reordered.begin(), reordered.end());
    controller->setProfiles(reordered);
    EXPECT_EQ(providers->profiles.value().constFirst().id, *second);

    // Storing a profile that is not current only stores it.
    Profile renamed = providers->profiles.value().constFirst().copyWith({.label = QStringLiteral("Office")});
    controller->setProfileAndAutoApply(renamed);
    EXPECT_EQ(providers->profiles.value().constFirst().label, QStringLiteral("Office"));
    EXPECT_FALSE(debouncer->isPending(DebounceTag::applyProfile));

    // Deleting the current one makes the first remaining current and removes its files.
    QDir().mkpath(paths->getProvidersPath(*first) + QStringLiteral("/sub"));
    QFile provider(paths->getProvidersPath(*first) + QStringLiteral("/sub/rules.yaml"));
    ASSERT_TRUE(provider.open(QIODevice::WriteOnly));
    provider.close();
    awaitTask(controller->deleteProfile(*first));
    EXPECT_EQ(providers->currentProfileId.value(), second);
    EXPECT_TRUE(waitUntil([&] {
        return !QFileInfo::exists(paths->getProfilePath(*first)) && !QFileInfo::exists(paths->getProvidersPath(*first));
    }));

    // Deleting the last one leaves none current and stops the proxy run.
    awaitTask(controller->updateStatus(true));
    ASSERT_TRUE(state->startTime().has_value());
    awaitTask(controller->deleteProfile(*second));
    EXPECT_EQ(providers->currentProfileId.value(), std::nullopt);
    EXPECT_TRUE(runUntil([&] { return !state->startTime().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(paths->getProfilePath(*second)); }));
}

TEST_F(StateStandinTest, AFileTheCoreAcceptsBecomesAProfileAndOneItRefusesDoesNot)
{
    start();
    loading.mounted = true;
    const auto pick = [this](const char* name, const QByteArray& text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        files.file = path;
    };
    const auto addPicked = [this] {
        bool done = false;
        auto run = [](AppController& c, bool& d) -> QCoro::Task<void> {
            co_await c.addProfileFormFile();
            d = true;
        }(*controller, done);
        return runUntil([&] { return done; });
    };

    pick("broken.yaml", "proxies: [\n");
    ASSERT_TRUE(addPicked());
    EXPECT_TRUE(providers->profiles.value().isEmpty());
    ASSERT_EQ(loading.dialogs.size(), 1);
    EXPECT_TRUE(loading.dialogs[0].startsWith(QStringLiteral("AddProfile: ")));

    pick("home.yaml", kProfile);
    ASSERT_TRUE(addPicked());
    ASSERT_EQ(providers->profiles.value().size(), 1) << loading.dialogs.join(QLatin1Char('\n')).toStdString();
    const Profile added = providers->profiles.value()[0];
    EXPECT_EQ(added.label, QStringLiteral("home.yaml"));
    EXPECT_TRUE(added.url.isEmpty());
    EXPECT_EQ(providers->currentProfileId.value(), added.id);
    EXPECT_EQ(fileText(paths->getProfilePath(added.id)), kProfile);
    // A profile from a file has no address to refresh from.
    awaitTask(controller->updateProfile(added));
    EXPECT_TRUE(subscription.syncs.isEmpty());
}

TEST_F(StateStandinTest, OnlyTheManagedProfileGoesThroughTheAccount)
{
    start();
    ProfileServer web;
    web.texts = {{u"own"_s, kProfile}};
    subscription.managedUrl = web.url("managed");
    loading.mounted = true;
    const std::optional<QString> own = awaitTask(controller->addProfileFormURL(web.url("own")));
    ASSERT_TRUE(own);

    // A profile the user added is refreshed from its own address.
    web.texts[QStringLiteral("own")] = withNode("SG");
    web.requests.clear();
    awaitTask(controller->updateProfile(*Profile::getProfile(providers->profiles.value(), own)));
    EXPECT_EQ(web.requests, QStringList{u"/sub/own"_s});
    EXPECT_TRUE(subscription.syncs.isEmpty());
    EXPECT_EQ(fileText(paths->getProfilePath(*own)), withNode("SG"));
    EXPECT_FALSE(Profile::getProfile(providers->profiles.value(), own)->isUpdating);

    // The account's profile is refreshed only by the account's synchronisation.
    Profile managed = Profile::normal(QStringLiteral("Plan"), subscription.managedUrl.value());
    controller->setProfile(managed);
    web.requests.clear();
    awaitTask(controller->updateProfile(managed));
    EXPECT_EQ(subscription.syncs, QStringList{subscription.managedUrl.value()});
    EXPECT_TRUE(web.requests.isEmpty());

    struct Failure {
        std::optional<QString> reported;
        const char* shown;
    };
    for (const Failure& f :
        {Failure{QStringLiteral("plan expired"), "plan expired"}, Failure{QString(), "Subscription update failed"}}) {
        subscription.failure = f.reported;
        try {
            awaitTask(controller->updateProfile(managed));
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), f.shown);
        }
        EXPECT_FALSE(Profile::getProfile(providers->profiles.value(), managed.id)->isUpdating);
    }

    // A refresh that fails keeps the file and clears the mark.
    web.texts.clear();
    EXPECT_ANY_THROW(awaitTask(controller->updateProfile(*Profile::getProfile(providers->profiles.value(), own))));
    EXPECT_EQ(fileText(paths->getProfilePath(*own)), withNode("SG"));
    EXPECT_FALSE(Profile::getProfile(providers->profiles.value(), own)->isUpdating);

    // A profile read from a file has no address and is left alone.
    Profile fromFile = Profile::normal(QStringLiteral("file"));
    controller->setProfile(fromFile);
    web.requests.clear();
    awaitTask(controller->updateProfile(fromFile));
    EXPECT_TRUE(web.requests.isEmpty());
    EXPECT_EQ(subscription.syncs.size(), 3);
}

}  // namespace
}  // namespace veskar
