#include "app/Application.h"
#include "app/HomePages.h"
#include "control/AppController.h"
#include "control/GlobalState.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FreePort.h"
#include "model/Group.h"
#include "pages/auth/AppRootShell.h"
#include "pages/auth/LoginPage.h"
#include "panel/AppFlowController.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "widgets/SplashView.h"
#include "widgets/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using test::DevPanelProcess;

// The application as a user meets it: the real root component offscreen, over the real
// development panel (remote configuration, time, gateways, managed subscription) and the real
// stand-in core. Nothing is faked but the secret store and the desktop.

/// The panel, started once; it holds the build's gateway key, as the application does.
DevPanelProcess& panel()
{
    static DevPanelProcess instance(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED),
        QString());
    return instance;
}

QString shotPath(const QString& name)
{
    return QDir(QStringLiteral(VESKAR_APP_INTEGRATION_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

const Profile* findProfile(const QList<Profile>& profiles, const std::function<bool(const Profile&)>& match)
{
    const auto it = std::find_if(profiles.begin(), profiles.end(), match);
    return it == profiles.end() ? nullptr : &*it;
}

/// The content the root shell fades away from is hidden once the new one is fully shown.
bool fadedOut(const QPointer<QWidget>& old)
{
    return !old || old->isHidden();
}

bool isManaged(const Profile& profile)
{
    return profile.url.contains(QStringLiteral("/api/v1/client/subscribe"));
}

class AppIntegration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel().isReady()) << "the development panel gave no ready line";
        panel().control(QStringLiteral("/control/reset"), Json::object());
        ASSERT_TRUE(home.isValid());
    }

    Application::Options options()
    {
        Application::Options o;
        o.homeDir = home.path();
        o.configSources = QStringList{panel().text("config")};
        o.timeEndpoint = panel().text("time");
        o.corePath = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
        o.secrets = &secrets;
        o.useHelperService = false;
        o.useDesktop = false;
        // The core listens on a port of the test's own from the start: a running application
        // holds the build's.
        o.mixedPort = freeLoopbackPort();
        return o;
    }

    /// A link profile the user added before signing in: its file and its entry.
    Profile addUserProfile(Application& app)
    {
        Profile mine = Profile::normal(QStringLiteral("My own link"), QStringLiteral("http://127.0.0.1:9/mine.yaml"));
        const QString folder =
            QFileInfo(app.state().preferences().filePath()).dir().filePath(QStringLiteral("profiles"));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(mine.id + QStringLiteral(".yaml")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("proxies:\n  - {name: mine, type: socks5, server: 127.0.0.1, port: 9}\n"
                   "proxy-groups:\n  - {name: Mine, type: select, proxies: [mine]}\nrules:\n  - MATCH,Mine\n");
        file.close();
        awaitTask(app.controller().addProfile(mine));
        return mine;
    }

    QTemporaryDir home;
    FakeSecretStore secrets;
};

TEST_F(AppIntegration, SignsInSynchronisesTheSubscriptionAndSignsOutOnA401)
{
    Application app(options());
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    AppRootShell* root = nullptr;
    QStringList splashLines;
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    ASSERT_NE(app.window(), nullptr);
    app.window()->resize(1100, 720);
    root = &app.rootShell();
    const QPointer<QWidget> splash = root->splash();
    ASSERT_FALSE(splash.isNull());

    // The start-up screen shows its progress lines until the sign-in page replaces it.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (root->view().content == RootView::Content::splash &&
                root->view().splash.lines().size() > splashLines.size())
                splashLines = root->view().splash.lines();
            return root->view().content != RootView::Content::splash;
        },
        60000));
    EXPECT_FALSE(splashLines.isEmpty());
    EXPECT_EQ(splashLines.value(0), QStringLiteral("Initializing..."));
    ASSERT_EQ(root->view().content, RootView::Content::auth) << "start-up: " << splashLines.join(u'|').toStdString();
    EXPECT_EQ(root->view().authScreen, AuthScreen::login);

    const Profile mine = addUserProfile(app);
    auto* login = app.window()->findChild<LoginPage*>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(waitUntil([&] { return login->isVisible() && fadedOut(splash); }, 5000));
    EXPECT_TRUE(app.window()->grab().save(shotPath(QStringLiteral("login"))));

    // Sign in as a person does, with the seeded account.
    const DevPanelProcess::Account user = panel().account();
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("emailEdit")), user.email);
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), user.password);
    login->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();

    const QPointer<QWidget> authScreens = root->authShell();
    // The managed subscription comes through the sealed gateway, is stored, made current and
    // applied in the core; then the home frame shows.
    ASSERT_TRUE(waitUntil(
        [&] {
            return root->view().content == RootView::Content::home &&
                app.subscriptionSync().value().initialSyncCompleted && !root->view().firstSync;
        },
        60000))
        << "sync error: " << textOf(app.subscriptionSync().value().errorMessage).value_or(QString()).toStdString();
    const QList<Profile> signedIn = app.providers().profiles.value();
    const Profile* managed = findProfile(signedIn, isManaged);
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(app.providers().currentProfileId.value(), managed->id);
    const QString profiles = QFileInfo(app.state().preferences().filePath()).dir().filePath(QStringLiteral("profiles"));
    const QString managedFile = QDir(profiles).filePath(managed->id + QStringLiteral(".yaml"));
    EXPECT_TRUE(QFile::exists(managedFile));
    // The core reports the subscription's groups: the profile is applied there.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<Group> groups = app.providers().groups.value();
            return std::any_of(groups.begin(), groups.end(), [](const Group& g) {
                return std::any_of(g.all.begin(), g.all.end(),
                    [](const auto& p) { return p.name == QStringLiteral("Local SOCKS"); });
            });
        },
        30000));
    ASSERT_NE(app.homePage(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return fadedOut(authScreens); }, 5000));
    EXPECT_TRUE(app.window()->grab().save(shotPath(QStringLiteral("home"))));

    // The panel revokes the session: its next answer is a 401, which signs out. Only the
    // managed profile goes; the link the user added stays, with its file.
    panel().control(QStringLiteral("/control/account"), Json{{"state", "token_revoked"}});
    auto retrying = app.subscriptionSync().retry(true);
    ASSERT_TRUE(
        waitUntil([&] { return root->view().content == RootView::Content::auth && !root->view().busy; }, 30000));
    EXPECT_EQ(root->view().authScreen, AuthScreen::login);
    const QList<Profile> signedOut = app.providers().profiles.value();
    EXPECT_EQ(findProfile(signedOut, isManaged), nullptr);
    EXPECT_FALSE(QFile::exists(managedFile));
    ASSERT_NE(findProfile(signedOut, [&](const Profile& p) { return p.id == mine.id; }), nullptr);
    EXPECT_TRUE(QFile::exists(QDir(profiles).filePath(mine.id + QStringLiteral(".yaml"))));
}

}  // namespace
}  // namespace veskar
