// The store and the controller driving the real stand-in core process, headless: first run,
// apply, proxy run, node change, stop and exit; profiles added, refreshed, reordered and
// deleted with their files downloaded from a loopback server.
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "support/QtPrinting.h"
#include "support/StandinControllerFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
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

const char* const kProfile = StandinControllerFixture::kProfile;

class StateStandinTest : public StandinControllerFixture { };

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

bool portOpen(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// Another program holds the mixed port: Start is refused with the port named, and after the
// user moves the port the core and the window agree: stopped and no listener, until the next
// Start opens the new port and the window shows the run.
TEST_F(StateStandinTest, AStartRefusedOnATakenPortLeavesNoListenerBehind)
{
    start();
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, mixedPort));
    addProfile();
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());
    dialogs.notices.clear();

    awaitTask(controller->updateStatus(true));
    EXPECT_FALSE(state->startTime().has_value());
    EXPECT_EQ(providers->runTime.value(), std::nullopt);
    EXPECT_EQ(dialogs.notices, QStringList{appLocalizations().mixedPortTaken(mixedPort)});

    const quint16 moved = freeLoopbackPort();
    providers->patchClashConfig.update([moved](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mixedPort = moved;
        return next;
    });
    awaitTask(controller->updateClashConfig());
    EXPECT_FALSE(portOpen(moved)) << "the core listens while the window says stopped";
    EXPECT_FALSE(state->startTime().has_value());
    EXPECT_EQ(providers->runTime.value(), std::nullopt);

    awaitTask(controller->updateStatus(true));
    EXPECT_TRUE(state->startTime().has_value());
    EXPECT_TRUE(portOpen(moved));
    awaitTask(controller->updateStatus(false));
    EXPECT_FALSE(portOpen(moved));
}

// While the proxy runs, ProxyPort is moved to a port another program holds: the core keeps
// listening where it was, so the setting goes back there and the proxy goes on working; the user
// is told in their language which port is taken and what to do, not the core's own words in a
// dialog. A later move to a free port moves the listener.
TEST_F(StateStandinTest, APortChangeRefusedWhileRunningPutsTheSettingBackToTheListeningPort)
{
    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    const auto english = qScopeGuard([] {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    });
    start();
    addProfile();
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());
    awaitTask(controller->updateStatus(true));
    ASSERT_TRUE(mixedPortOpen());
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const quint16 taken = other.serverPort();
    dialogs.notices.clear();
    // Override is edited over the home page, whose loading bar turns a failure into a dialog.
    loading.mounted = true;

    providers->patchClashConfig.update([taken](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mixedPort = taken;
        return next;
    });
    awaitTask(controller->updateClashConfig());
    EXPECT_EQ(selectors->mixedPort.value(), mixedPort) << "Override shows a port the core does not listen on";
    EXPECT_TRUE(mixedPortOpen());
    EXPECT_TRUE(state->startTime().has_value());
    EXPECT_TRUE(loading.dialogs.isEmpty()) << loading.dialogs.join(QLatin1Char('|'));
    ASSERT_EQ(dialogs.notices, QStringList{appLocalizations().mixedPortTakenKept(taken, mixedPort)});
    EXPECT_TRUE(dialogs.notices.constFirst().startsWith(QStringLiteral("پورت ") + QString::number(taken)))
        << dialogs.notices.constFirst();

    const quint16 moved = freeLoopbackPort();
    providers->patchClashConfig.update([moved](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mixedPort = moved;
        return next;
    });
    dialogs.notices.clear();
    awaitTask(controller->updateClashConfig());
    EXPECT_TRUE(dialogs.notices.isEmpty()) << dialogs.notices.join(QLatin1Char('|'));
    EXPECT_EQ(selectors->mixedPort.value(), moved);
    EXPECT_TRUE(portOpen(moved));
    EXPECT_FALSE(mixedPortOpen());
    awaitTask(controller->updateStatus(false));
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

// The running core takes the refreshed file of the current profile without it being chosen
// again; refreshing another profile leaves the core as it is.
TEST_F(StateStandinTest, RefreshingTheCurrentAddedProfileReachesTheCore)
{
    start();
    ProfileServer web;
    web.texts = {{u"own"_s, kProfile}, {u"other"_s, withNode("US")}};
    loading.mounted = true;
    const std::optional<QString> own = awaitTask(controller->addProfileFormURL(web.url("own")));
    ASSERT_TRUE(own) << loading.dialogs.join(QLatin1Char('\n')).toStdString();
    const std::optional<QString> other = awaitTask(controller->addProfileFormURL(web.url("other")));
    ASSERT_TRUE(other);
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());
    const auto coreHas = [this](const char* node) {
        const auto group = Group::getGroup(providers->groups.value(), QStringLiteral("Proxy"));
        return group && std::any_of(group->all.cbegin(), group->all.cend(), [node](const Proxy& p) {
            return p.name == QLatin1String(node);
        });
    };
    ASSERT_TRUE(runUntil([&] { return coreHas("JP"); }));

    web.texts[u"other"_s] = withNode("CA");
    awaitTask(controller->updateProfile(*Profile::getProfile(providers->profiles.value(), other)));
    EXPECT_FALSE(debouncer->isPending(DebounceTag::applyProfile));

    web.texts[u"own"_s] = withNode("SG");
    awaitTask(controller->updateProfile(*Profile::getProfile(providers->profiles.value(), own)));
    EXPECT_EQ(fileText(paths->getProfilePath(*own)), withNode("SG"));
    EXPECT_TRUE(runUntil([&] { return coreHas("SG") && !coreHas("JP"); }));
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
    EXPECT_TRUE(loading.dialogs[0].startsWith(QStringLiteral("Add Profile: ")));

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
    EXPECT_TRUE(loading.dialogs[0].startsWith(QStringLiteral("Add Profile: ")));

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

    // Stored when the panel had another address: the same subscription is still the account's,
    // and the account's synchronisation refreshes it from the address it gives now.
    subscription.managedUrl = web.url("managed") + QStringLiteral("?token=abc");
    Profile moved = Profile::normal(QStringLiteral("Plan"), QStringLiteral("http://127.0.0.1:1/sub/managed?token=abc"));
    controller->setProfile(moved);
    subscription.syncs.clear();
    awaitTask(controller->updateProfile(moved));
    EXPECT_EQ(subscription.syncs, QStringList{moved.url});
    EXPECT_TRUE(web.requests.isEmpty());
    subscription.managedUrl = web.url("managed");
    subscription.syncs = QStringList{subscription.managedUrl.value()};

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
