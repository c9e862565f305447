#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FreePort.h"
#include "fakes/StubHttpServer.h"
#include "model/Connection.h"
#include "model/ThemeProps.h"
#include "pages/dashboard/DashboardPage.h"
#include "pages/dashboard/StartButton.h"
#include "pages/dashboard/TrafficUsageCard.h"
#include "pages/home/CommonNavigationBar.h"
#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "support/SignedInApplication.h"
#include "support/SocksUpstream.h"
#include "widgets/CommonScaffold.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using test::DevPanelProcess;
using test::fetchThroughProxy;
using test::SocksUpstream;

// Served by the stub and compared whole with what comes back through the proxy, so a cut or
// altered body fails the test.
const QByteArray kPageBody = "<html><body>Fetched through the node</body></html>";

TEST(DashboardEndToEnd, StartFetchesAPageThroughTheNodeShowsTrafficAndStopClosesThePort)
{
    // The helpers are declared ahead of the application, so they are destroyed after it and stay
    // available for as long as it runs.
    DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    SocksUpstream upstream(QStringLiteral(VESKAR_MICROSOCKS));
    ASSERT_NE(upstream.port(), 0) << "microsocks did not start";
    // The managed subscription's one node is that upstream.
    panel.control(QStringLiteral("/control/upstreams"),
        Json{{"upstreams",
            Json::array({Json{{"name", "Local SOCKS5"}, {"type", "socks5"}, {"server", "127.0.0.1"},
                {"port", upstream.port()}}})}});
    StubHttpServer pages([](const StubRequest& request) {
        // Only /page has content. A request for another path gets a 404 with a different body,
        // which can't be mistaken for the expected page.
        if (request.path != "/page")
            return StubReply{404, {}, "missing"};
        return StubReply{200, {{"Content-Type", "text/html"}}, kPageBody};
    });

    QTemporaryDir home;
    FakeSecretStore secrets;
    Application app(test::panelAppOptions(panel, home.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    // An empty result means the lock was obtained; a value stops the test before anything is
    // started.
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    // Connected before start() is called. The wait below runs the event loop, and the result of
    // start() stays in a named variable until the test ends.
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(1100, 820);
    const quint16 mixedPort = test::ownMixedPort(app);
    ASSERT_TRUE(test::reachesSignIn(app));
    ASSERT_TRUE(test::signsIn(app, panel))
        << "sync error: " << textOf(app.subscriptionSync().value().errorMessage).value_or(QString()).toStdString();

    HomePage* homePage = app.homePage();
    // The cast gives null while another page is current, so this waits for the dashboard itself
    // and not just for some page.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DashboardPage*>(homePage->pageView()->currentPage()); }, 10000));
    auto* dashboard = qobject_cast<DashboardPage*>(homePage->pageView()->currentPage());
    // A QPointer turns null when its button is destroyed, which matters because the button is
    // looked up again after the window changes form.
    QPointer<StartButton> start;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Looked up afresh on each poll, since the button may not exist yet or may not be
            // ready to press.
            start = homePage->findChild<StartButton*>();
            return start && start->isAvailable() && start->isVisible();
        },
        30000));
    auto* traffic = dashboard->findChild<TrafficUsageCard*>();
    ASSERT_NE(traffic, nullptr);
    // The idle baseline: a zero figure and a closed port, so that the later changes can be put
    // down to the start.
    EXPECT_EQ(traffic->figure(1), QStringLiteral("0"));
    EXPECT_FALSE(SocksUpstream::accepts(mixedPort));

    // Start, as a person presses it.
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    // Both sides must agree: the button shows running and the port accepts connections. Either one
    // alone could come first.
    ASSERT_TRUE(waitUntil([&] { return start->shownRunning() && SocksUpstream::accepts(mixedPort); }, 30000));

    const QString url = pages.origin() + QStringLiteral("/page");
    std::optional<QByteArray> body;
    // Retried because an accepting port doesn't yet mean that a fetch succeeds. The predicate
    // stores each attempt in body, so the successful one is still there for the comparison.
    ASSERT_TRUE(waitUntil([&] { return (body = fetchThroughProxy(mixedPort, url)).has_value(); }, 20000));
    EXPECT_EQ(*body, kPageBody);
    // The core carried it along the subscription's node.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<Connection> requests = app.providers().requests.value().list();
            return std::any_of(requests.begin(), requests.end(),
                [](const Connection& c) { return c.chains.contains(QStringLiteral("Local SOCKS5")); });
        },
        10000));
    // The run loop brings the traffic to the dashboard.
    ASSERT_TRUE(waitUntil([&] { return traffic->figure(1) != QStringLiteral("0"); }, 10000))
        << traffic->figure(1).toStdString();
    // Read without a wait of its own, so figure(0) must have left zero by the time figure(1) has.
    EXPECT_NE(traffic->figure(0), QStringLiteral("0"));
    // Pictures of the running dashboard in the application's window, wide and narrow, light and
    // dark, for a look.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // The updater copies the current theme settings and changes the mode alone, leaving the
        // other theme fields as they were.
        app.providers().themeSetting.update([mode](const ThemeProps& t) -> std::optional<ThemeProps> {
            ThemeProps next = t;
            next.themeMode = mode;
            return next;
        });
        // Two forms in each of two modes give four pictures, from running-wide-light.png to
        // running-narrow-dark.png.
        for (const auto& [form, width, height] : {std::tuple{"wide", 1100, 820}, std::tuple{"narrow", 460, 900}}) {
            app.window()->resize(width, height);
            // The predicate is never true, so this is a pause of half a second that keeps events
            // running, and its result is ignored on purpose.
            waitUntil([] { return false; }, 500);  // the layout and the page's entrance settle
            // The notice centre is always among the actions, whole inside the shown title bar,
            // and the start button keeps clear of the navigation in both forms.
            const QString shot = QString::fromUtf8(form) +
                (mode == ThemeMode::dark ? QStringLiteral(" dark") : QStringLiteral(" light"));
            QWidget* titleArea = homePage->scaffold()->findChild<QWidget*>(QStringLiteral("titleArea"));
            QWidget* bell = homePage->scaffold()->findChild<QWidget*>(QStringLiteral("noticeCenterAction"));
            // Fatal, because both pointers are dereferenced in the checks that follow.
            ASSERT_TRUE(titleArea && bell) << shot.toStdString();
            EXPECT_TRUE(bell->isVisible()) << shot.toStdString();
            // The bell's corner is mapped into the title bar's coordinates and its full size is
            // tested. A bell 40 wide at x 1070 would reach 1109 and fail in a bar 1100 wide.
            EXPECT_TRUE(titleArea->rect().contains(QRect(bell->mapTo(titleArea, QPoint()), bell->size())))
                << shot.toStdString();
            start = homePage->findChild<StartButton*>();
            ASSERT_TRUE(start) << shot.toStdString();
            QWidget* navigation = homePage->navigationBar();
            // Button and navigation bar may have different parents, so both are mapped to the home
            // page before their rectangles are compared.
            const QRect startRect(start->mapTo(homePage, QPoint()), start->size());
            EXPECT_FALSE(startRect.intersects(QRect(navigation->mapTo(homePage, QPoint()), navigation->size())))
                << shot.toStdString();
            EXPECT_TRUE(homePage->rect().contains(startRect)) << shot.toStdString();
            const QString name = QStringLiteral("running-%1-%2.png")
                                     .arg(QString::fromUtf8(form), mode == ThemeMode::dark ? u"dark" : u"light");
            EXPECT_TRUE(
                app.window()->grab().save(QDir(QStringLiteral(VESKAR_DASHBOARD_E2E_SCREENSHOTS)).filePath(name)));
        }
    }
    // The last pass left the window at 460 by 900, so the wide form is restored before the button
    // is looked up again.
    app.window()->resize(1100, 820);

    // Stop closes the mixed port. (The narrow form put the floating button in another place.)
    ASSERT_TRUE(waitUntil(
        [&] {
            start = homePage->findChild<StartButton*>();
            return start && start->isVisible();
        },
        10000));
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !start->shownRunning() && !SocksUpstream::accepts(mixedPort); }, 30000));
    // The web server is still up, so a failed fetch here comes from the closed proxy port and not
    // from a missing page.
    EXPECT_FALSE(fetchThroughProxy(mixedPort, url).has_value());
    EXPECT_TRUE(waitUntil([&] { return traffic->figure(1) == QStringLiteral("0"); }, 5000));
}

}  // namespace
}  // namespace veskar
