/*
 * Holds one tunnel open through the running application and follows it through the connections,
 * requests and log views. The tunnel goes from a plain socket through the mixed port and a local
 * SOCKS5 node to a loopback service, whose port number identifies it in the views. Clicking the
 * close control of its row must end the client's socket and remove the row. The log records
 * outlive the tunnel, so the log page is opened afterwards and exported to a file that is searched
 * for the same address. Logging is switched on before the tunnel is opened, because both the log
 * page and the export depend on it.
 */
#include "app/Application.h"
#include "app/HomeAreas.h"
#include "app/HomeLive.h"
#include "app/HomePages.h"
#include "control/AppController.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FreePort.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "pages/logs/LogsPage.h"
#include "support/SignedInApplication.h"
#include "support/SocksUpstream.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListDelegate.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

using test::DevPanelProcess;
using test::SocksUpstream;

// The row of the connection or request whose address names the port, or -1.
int rowNaming(const LongListBody& body, quint16 port)
{
    // The colon makes the whole port number count: for port 80 the target is ":80", which a title
    // ending in ":8080" doesn't match.
    const QString target = QStringLiteral(":%1").arg(port);
    const QList<LongListRow>& rows = body.model().rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].title.endsWith(target)) {
            return i;
        }
    }
    // Callers rely on the negative value both ways, waiting for a result of at least 0 when a row
    // should appear and below 0 when it should go.
    return -1;
}

TEST(LiveViewsEndToEnd, AConnectionShowsInEachViewClosesFromThereAndTheLogIsExported)
{
    DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    SocksUpstream upstream(QStringLiteral(VESKAR_MICROSOCKS));
    ASSERT_NE(upstream.port(), 0) << "microsocks did not start";
    panel.control(QStringLiteral("/control/upstreams"),
        Json{{"upstreams",
            Json::array({Json{{"name", "Local SOCKS5"}, {"type", "socks5"}, {"server", "127.0.0.1"},
                {"port", upstream.port()}}})}});
    // A loopback service that holds every connection open until the other side ends it.
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost, 0));
    // The sockets belong to the server, so the list only watches them. Nothing in the test reads
    // from them or closes them, which keeps the tunnel up until the view closes it.
    QList<QPointer<QTcpSocket>> accepted;
    QObject::connect(&service, &QTcpServer::newConnection, &service, [&] {
        // One newConnection signal may stand for several waiting sockets, so the queue is emptied
        // each time.
        while (QTcpSocket* socket = service.nextPendingConnection()) {
            accepted.append(socket);
        }
    });

    QTemporaryDir home;
    FakeSecretStore secrets;
    Application app(test::panelAppOptions(panel, home.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(1100, 820);
    const quint16 mixedPort = test::ownMixedPort(app);
    // Done before the core is started, so that logging is already on when the tunnel's connection
    // is made. Only openLogs changes in the copied settings.
    app.providers().appSetting.update([](const AppSettingProps& s) -> std::optional<AppSettingProps> {
        AppSettingProps next = s;
        next.openLogs = true;
        return next;
    });
    ASSERT_TRUE(test::reachesSignIn(app));
    ASSERT_TRUE(test::signsIn(app, panel))
        << "sync error: " << textOf(app.subscriptionSync().value().errorMessage).value_or(QString()).toStdString();
    HomePage* homePage = app.homePage();
    ASSERT_NE(homePage, nullptr);

    // The returned value is kept, not waited on; the open mixed port is taken as the sign that the
    // core is running.
    auto run = app.controller().updateStatus(true);
    ASSERT_TRUE(waitUntil([&] { return SocksUpstream::accepts(mixedPort); }, 30000));

    // The connections and requests views as the tools page opens them, each in a sheet of its own.
    HomeLive& live = app.areas().live();
    // Both pages are built on the same live.connections(), so the one tunnel can be looked for in
    // each of them.
    auto* connections = new ConnectionsPage(live.connections());
    CommonScaffold connectionsSheet(connections, QStringLiteral("Connections"));
    connectionsSheet.resize(360, 640);
    connectionsSheet.show();
    auto* requests = new RequestsPage(live.connections());
    CommonScaffold requestsSheet(requests, QStringLiteral("Requests"));
    requestsSheet.resize(360, 640);
    requestsSheet.show();

    // A tunnel through the mixed port to the service, held open.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, mixedPort);
    ASSERT_TRUE(client.waitForConnected(5000));
    // Used three times: in the CONNECT request, in the search of the log rows and in the search of
    // the exported file.
    const QByteArray target = "127.0.0.1:" + QByteArray::number(service.serverPort());
    client.write("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
    QByteArray answer;
    // The reply may arrive in pieces, so each poll appends what has come in until the blank line
    // that ends the headers.
    ASSERT_TRUE(waitUntil([&] { return (answer += client.readAll()).contains("\r\n\r\n"); }, 10000));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
    // A 200 is only the proxy's word; the accepted socket shows that the tunnel reached the
    // service.
    ASSERT_TRUE(waitUntil([&] { return !accepted.isEmpty(); }, 10000));

    // It shows in the connections view with its chain, and in the requests view.
    ASSERT_TRUE(waitUntil([&] { return rowNaming(connections->body(), service.serverPort()) >= 0; }, 15000));
    // The index is kept for the click further down, so it is right only as long as the rows don't
    // shift in between.
    const int row = rowNaming(connections->body(), service.serverPort());
    EXPECT_TRUE(connections->body().model().row(row).chips.contains(QStringLiteral("Local SOCKS5")))
        << connections->body().model().row(row).chips.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(waitUntil([&] { return rowNaming(requests->body(), service.serverPort()) >= 0; }, 15000));

    // Closed from the view, the transfer ends.
    LongListView& list = connections->body().view();
    // The order matters: the layout is brought up to date, the row is scrolled into sight, and
    // only then is its rectangle read, since scrolling changes it.
    list.doItemsLayout();
    list.scrollTo(list.listModel().index(row));
    const QRect rect = list.visualRect(list.listModel().index(row));
    // The close control is found through the delegate's geometry and not as a child widget. The
    // rectangle is in viewport coordinates, which is why the click goes to the viewport.
    const QPoint closeAt = list.rowDelegate().geometry(rect, list.listModel().row(row)).trailing.center().toPoint();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, closeAt);
    // The test never closes the client itself, so the disconnect has to come from the click.
    EXPECT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return rowNaming(connections->body(), service.serverPort()) < 0; }, 10000));

    // The log view is a page of the wide window's navigation while the log is on.
    const QList<NavigationItem> items = app.selectors().currentNavigationsState.value().value;
    // Found by label because the position depends on which pages are on offer. The index in this
    // list is what toPage() is given, and -1 stops the test.
    int logsIndex = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].label == PageLabel::logs) {
            logsIndex = i;
        }
    }
    ASSERT_GE(logsIndex, 0);
    homePage->toPage(logsIndex);
    LogsPage* logs = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (logs = qobject_cast<LogsPage*>(homePage->pageView()->currentPage())); }, 10000));
    const QString targetText = QString::fromLatin1(target);
    const auto logsName = [&] {
        for (const LongListRow& r : logs->body().model().rows()) {
            if (r.title.contains(targetText)) {
                return true;
            }
        }
        return false;
    };
    // The tunnel is already closed by now, so this also shows that its record stays in the log.
    EXPECT_TRUE(waitUntil(logsName, 15000));
    IconButton* exportButton = nullptr;
    // Searched for by object name and with a wait, since the button may appear among the
    // scaffold's actions later than the page itself.
    ASSERT_TRUE(waitUntil(
        [&] { return (exportButton = homePage->scaffold()->findChild<IconButton*>(QStringLiteral("exportLogs"))); },
        10000));
    EXPECT_TRUE(homePage->scaffold()->hasSearch());
    // The macro has to expand to a plain string literal, because it is joined to the file name at
    // compile time.
    app.window()->grab().save(QStringLiteral(VESKAR_LIVE_E2E_SCREENSHOTS "/logs-in-the-application.png"));
    connectionsSheet.grab().save(QStringLiteral(VESKAR_LIVE_E2E_SCREENSHOTS "/connections-in-the-application.png"));

    // Narrowed to warnings, the export still holds every record.
    homePage->scaffold()->addKeyword(QStringLiteral("warning"));
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QPointer<QFileDialog> dialog;
    // Being found isn't enough: the dialog must also be visible before the test answers it.
    ASSERT_TRUE(
        waitUntil([&] { return (dialog = app.window()->findChild<QFileDialog*>()) && dialog->isVisible(); }, 10000));
    // Inside the temporary home directory, so the exported file is removed along with it.
    const QString path = home.filePath(QStringLiteral("exported.log"));
    // What choosing the file and pressing Save come to (the dialog's own checks of the typed
    // name are Qt's).
    emit dialog->fileSelected(path);
    // QFileDialog makes done() protected, while QDialog has it public, so the call goes through
    // the base type. It is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(dialog.data())->done(QDialog::Accepted);
    // The file is awaited because it may be written some time after the dialog has closed.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }, 10000));
    QFile exported(path);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    EXPECT_TRUE(text.contains(target)) << "the connection's log line";
    // Info records don't match the warning keyword, so finding one shows that the export isn't
    // limited to the filtered rows.
    EXPECT_TRUE(text.contains("LogLevel.info")) << "records the view leaves out";
}

}  // namespace
}  // namespace veskar
