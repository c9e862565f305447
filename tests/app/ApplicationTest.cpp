#include "app/Application.h"
#include "app/HomePages.h"
#include "base/AppPath.h"
#include "brand/Brand.h"
#include "control/GlobalState.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FreePort.h"
#include "pages/auth/AppRootShell.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/dashboard/ProxySelector.h"
#include "pages/dashboard/StartButton.h"
#include "pages/dashboard/UserSubscriptionCard.h"
#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "panel/AppFlowController.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonScaffold.h"
#include "widgets/SplashView.h"
#include "widgets/TestSupport.h"
#include "widgets/ThemeHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar {
namespace {

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE

// The root started offscreen as `main` starts it, over the real stand-in core, with the panel's
// remote configuration and time service on loopback ports nobody listens on.
class ApplicationTest : public ::testing::Test {
protected:
    Application::Options options()
    {
        Application::Options o;
        o.homeDir = dir.path();
        const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort());
        o.configSources = QStringList{nobody + QStringLiteral("/encrypt.json")};
        o.timeEndpoint = nobody;
        o.corePath = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
        o.secrets = &secrets;
        o.useHelperService = false;
        o.useDesktop = false;
        // The core listens on a port of the test's own from the start: a running application
        // holds the build's.
        o.mixedPort = freeLoopbackPort();
        return o;
    }

    /// Stores the configuration where the application started with `options()` reads it.
    bool storeConfig(const Config& config)
    {
        AppPath::Sources sources = AppPath::systemSources();
        sources.appSupportDir = dir.path();
        sources.userProfile = std::nullopt;
        const QString home = AppPath(sources).homeDirPath();
        QDir().mkpath(home);
        Preferences preferences(Preferences::Settings{QDir(home).filePath(QStringLiteral("shared_preferences.json")),
                                    QString::fromStdString(BrandTextSet::built().brandWord), {}},
            secrets);
        return awaitTask(preferences.saveConfig(config));
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
};

TEST_F(ApplicationTest, StartsInOrderAndOffersRetryWhenThePanelIsOutOfReach)
{
    Application app(options());
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    QSignalSpy started(&app, &Application::started);
    // The controller's start-up waits for the window's first frame.
    std::optional<bool> exposedAtStart;
    QObject::connect(&app, &Application::started, &app, [&app, &exposedAtStart] {
        exposedAtStart = app.window()->windowHandle() && app.window()->windowHandle()->isExposed();
    });
    auto starting = app.start();
    ASSERT_TRUE(started.wait(20000));
    ASSERT_NE(app.window(), nullptr);
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(exposedAtStart, std::optional<bool>(true));
    // The first run stored its configuration in the home folder.
    const QString stored = app.state().preferences().filePath();
    EXPECT_TRUE(stored.startsWith(dir.path())) << stored.toStdString();
    EXPECT_TRUE(QFile::exists(stored)) << stored.toStdString();

    AppRootShell& root = app.rootShell();
    ASSERT_TRUE(waitUntil([&root] { return root.view().splash.failed(); }, 60000));
    EXPECT_EQ(root.view().content, RootView::Content::splash);
    EXPECT_TRUE(root.view().splash.canRetry());
    EXPECT_FALSE(root.view().splash.lines().isEmpty());

    // A picture of the failed start-up in the application's window, for a look.
    EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/start-up-failed.png")));

    // Retry runs the start-up again from "Initializing...".
    emit root.retryRequested();
    EXPECT_TRUE(waitUntil([&root] { return !root.view().splash.failed(); }, 5000));
    ASSERT_TRUE(waitUntil([&root] { return root.view().splash.failed(); }, 60000));
}

TEST_F(ApplicationTest, ASecondStartHandsOverAndStartsNoCore)
{
    Application first(options());
    ASSERT_EQ(first.takeInstanceLock(), std::nullopt);
    QSignalSpy started(&first, &Application::started);
    auto starting = first.start();
    ASSERT_TRUE(started.wait(20000));
    first.window()->hide();

    const QString pidPath =
        QFileInfo(first.state().preferences().filePath()).dir().filePath(QStringLiteral("core.pid"));
    const QByteArray pidBefore = [&] {
        QFile file(pidPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        Application second(options());
        EXPECT_EQ(second.takeInstanceLock(), 0);
    }
    // The running instance is brought forward; the core it started is still the one recorded.
    EXPECT_TRUE(waitUntil([&first] { return first.window()->isVisible(); }, 5000));
    QFile file(pidPath);
    const QByteArray pidAfter = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    EXPECT_EQ(pidAfter, pidBefore);
}

// Records every time the application's window is shown or exposed.
class ShowWatch final : public QObject {
public:
    int shows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool isWindow = watched->objectName() == QStringLiteral("applicationWindow") ||
            (qobject_cast<QWindow*>(watched) && watched->objectName().startsWith(QStringLiteral("applicationWindow")));
        if (isWindow && (event->type() == QEvent::Show || event->type() == QEvent::Expose))
            ++shows;
        return false;
    }
};

TEST_F(ApplicationTest, ASilentLaunchNeverShowsTheWindow)
{
    Config config;
    config.appSetting.silentLaunch = true;
    ASSERT_TRUE(storeConfig(config));
    ShowWatch watch;
    qApp->installEventFilter(&watch);
    Application app(options());
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(20000));
    ASSERT_TRUE(waitUntil([&app] { return app.providers().init.value(); }, 20000));
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.shows, 0);
    EXPECT_FALSE(app.window()->isVisible());
}

// With the theme following the system, a dark desktop gives a dark window from the start.
TEST_F(ApplicationTest, ADarkDesktopStartsDarkWhenTheThemeFollowsTheSystem)
{
    Config config;
    config.themeProps.themeMode = ThemeMode::system;
    ASSERT_TRUE(storeConfig(config));
    Application::Options o = options();
    o.systemPrefersDark = [] {
        return std::optional<bool>(true);
    };
    Application app(o);
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(waitUntil([&app] { return app.window() != nullptr; }, 20000));
    EXPECT_EQ(ThemeHost::application().theme().brightness(), Brightness::dark);
    ASSERT_TRUE(started.wait(20000));
    EXPECT_EQ(app.providers().appBrightness.value(), std::optional(Brightness::dark));
}

// With no colour chosen the desktop's accent seeds the theme from the first frame; a chosen
// colour wins, and then the desktop is not asked.
TEST_F(ApplicationTest, TheDesktopsAccentSeedsTheThemeWhileNoColourIsChosen)
{
    struct AccentCase {
        const char* name;
        std::optional<QRgb> chosen;
        std::optional<std::uint32_t> accent;
        QRgb seed;
        bool asked;
    };
    const AccentCase cases[] = {
        {"the accent", std::nullopt, 0xFFE95420u, 0xFFE95420u, true},
        {"no accent: light blue", std::nullopt, std::nullopt, ColorScheme::lightBlueSeed, true},
        {"a chosen colour", 0xFF4CAF50u, 0xFFE95420u, 0xFF4CAF50u, false},
    };
    for (const AccentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Config config;
        config.themeProps.primaryColor = c.chosen;
        ASSERT_TRUE(storeConfig(config));
        Application::Options o = options();
        int asked = 0;
        o.systemAccentColor = [&asked, accent = c.accent] {
            ++asked;
            return accent;
        };
        Application app(o);
        ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
        QSignalSpy started(&app, &Application::started);
        auto starting = app.start();
        ASSERT_TRUE(waitUntil([&app] { return app.window() != nullptr; }, 20000));
        EXPECT_EQ(ThemeHost::application().theme().seed(), c.seed);
        EXPECT_EQ(asked > 0, c.asked);
        ASSERT_TRUE(started.wait(20000));
        if (c.accent && c.asked) {
            EXPECT_EQ(app.providers().appSchemes.value().lightColorScheme, QColor::fromRgba(*c.accent));
            EXPECT_EQ(app.providers().appSchemes.value().darkColorScheme, QColor::fromRgba(*c.accent));
        }
    }
}

// Log lines of the running test, for checks on what the application reports.
QStringList& capturedLines()
{
    static QStringList lines;
    return lines;
}

// A request the application left waiting when it goes (here the time service's, which never
// answers) ends as cancelled while everything its caller reaches is still whole, instead of
// waiting for good on a client that is gone; nothing of it runs after the application is gone.
TEST_F(ApplicationTest, GoingAwayEndsTheRequestsItLeftWaiting)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Application::Options o = options();
    o.timeEndpoint = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    capturedLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& line) { capturedLines().append(line); });
    {
        Application app(o);
        ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
        auto starting = app.start();
        ASSERT_TRUE(waitUntil([&silent] { return silent.hasPendingConnections(); }, 20000));
        QCoreApplication::processEvents();
    }
    const qsizetype linesAtExit = capturedLines().size();
    // A later turn of the event loop finds nothing of the application left to run.
    QTest::qWait(200);
    qInstallMessageHandler(previous);
    const bool cancelled = std::any_of(capturedLines().cbegin(), capturedLines().cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("[TimeSync] request failed")) && line.contains(QStringLiteral("cancel"));
    });
    EXPECT_TRUE(cancelled) << capturedLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(capturedLines().size(), linesAtExit)
        << capturedLines().mid(linesAtExit).join(QLatin1Char('\n')).toStdString();
}

#ifdef VESKAR_DEV_PANEL_PROGRAM

// The pages `main` registers, in the application signed in to the development panel.
TEST_F(ApplicationTest, ListsTheDashboardAndShowsItAfterSignIn)
{
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    for (const bool openLogs : {false, true}) {
        const QList<NavigationItem> items = app.navigation().getItems(openLogs);
        ASSERT_FALSE(items.isEmpty());
        EXPECT_EQ(items.first().label, PageLabel::dashboard);
        EXPECT_EQ(items.first().modes,
            (QList<NavigationItemMode>{NavigationItemMode::mobile, NavigationItemMode::desktop}));
    }

    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(1100, 720);
    ASSERT_TRUE(test::reachesSignIn(app));
    // Before sign-in no dashboard is made.
    EXPECT_EQ(app.window()->findChild<DashboardPage*>(), nullptr);

    ASSERT_TRUE(test::signsIn(app, panel));
    QPointer<HomePage> home = app.homePage();
    const QList<NavigationItem> listed = app.selectors().currentNavigationsState.value().value;
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first().label, PageLabel::dashboard);
    ASSERT_TRUE(waitUntil([&home] { return qobject_cast<DashboardPage*>(home->pageView()->currentPage()); }, 10000));
    auto* dashboard = qobject_cast<DashboardPage*>(home->pageView()->currentPage());
    EXPECT_EQ(home->scaffold()->title(), QStringLiteral("Home"));
    // The dashboard's start button is the home scaffold's floating button.
    EXPECT_TRUE(waitUntil(
        [&home] {
            auto* button = home->scaffold()->findChild<StartButton*>();
            return button && button->isVisible();
        },
        10000));
    // Its account card shows the signed-in account from the panel.
    const QString email = panel.account().email;
    EXPECT_TRUE(waitUntil(
        [dashboard, email] {
            return dashboard->subscriptionCard()->view() == UserSubscriptionCard::View::content &&
                dashboard->subscriptionCard()->emailText() == email;
        },
        30000))
        << dashboard->subscriptionCard()->emailText().toStdString();
    // The node card sits below the account card and names the main group of the applied
    // subscription.
    auto* selector = dashboard->findChild<ProxySelector*>();
    ASSERT_NE(selector, nullptr);
    const QWidget* subscription = dashboard->subscriptionCard();
    EXPECT_GT(selector->mapTo(dashboard, QPoint(0, 0)).y(), subscription->mapTo(dashboard, QPoint(0, 0)).y());
    EXPECT_TRUE(waitUntil([selector] { return selector->mainGroupName().has_value(); }, 30000))
        << selector->mainLineText().toStdString();
    EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/dashboard-signed-in.png")));

    // A sign-out and a new sign-in make a new dashboard over the same surroundings.
    auto signingOut = app.flow().logout();
    ASSERT_TRUE(test::reachesSignIn(app, 30000));
    ASSERT_TRUE(test::signsIn(app, panel));
    EXPECT_TRUE(home.isNull());
    EXPECT_TRUE(waitUntil(
        [&] { return qobject_cast<DashboardPage*>(app.homePage()->pageView()->currentPage()) != nullptr; }, 10000));
}

#endif

#endif

}  // namespace
}  // namespace veskar
