/*
 * Renders the connections and requests views with three hundred rows each and saves a picture of
 * both in light, dark and Persian. The same connections feed both views, once as the core's reply
 * and once as entries added to the request list. The pictures are not compared with anything: a
 * run fails when the rows do not arrive or a file cannot be saved.
 */
#include "ConnectionsWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "support/AwaitTask.h"
#include "widgets/CommonScaffold.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// The folder comes from a macro that must be a string literal, since QStringLiteral takes nothing
// else.
QString shotPath(const QString& name)
{
    return QDir(QStringLiteral(VESKAR_CONNECTIONS_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Three hundred connections of a few processes over a few chains, some without a host or a
// process, started at different times.
QList<Connection> manyConnections(const QDateTime& now)
{
    const QStringList processes{QStringLiteral("firefox"), QStringLiteral("curl"), QString(), QStringLiteral("git")};
    const QList<QStringList> chains{{QStringLiteral("Proxy"), QStringLiteral("🇭🇰 Hong Kong 01")},
        {QStringLiteral("DIRECT")},
        {QStringLiteral("Auto"), QStringLiteral("🇯🇵 Tokyo premium line"), QStringLiteral("Relay")}};
    QList<Connection> out;
    // The moduli differ so that the gaps fall in changing combinations. Number 10, for example,
    // has no host (10 % 5 is 0), no process (10 % 4 is 2) and the DIRECT chain (10 % 3 is 1).
    for (int i = 0; i < 300; ++i) {
        Connection c = connectionOf(QString::number(i),
            i % 5 == 0 ? QString() : QStringLiteral("host-%1.example.com").arg(i), chains[i % chains.size()]);
        c.metadata.process = processes[i % processes.size()];
        c.metadata.network = i % 7 == 0 ? QStringLiteral("udp") : QStringLiteral("tcp");
        c.metadata.destinationIP = QStringLiteral("203.0.113.%1").arg(i % 250);
        // Starts lie 37 seconds apart going back in time, so the last one is 11063 seconds old and
        // the ages run from nothing to about three hours.
        c.start = now.addSecs(-37LL * i);
        out.append(c);
    }
    return out;
}

struct Shot {
    const char* suffix;
    Brightness brightness;
    /// Persian, laid out right to left.
    bool persian = false;
};

class ConnectionsScreenshotsTest : public ::testing::TestWithParam<Shot> { };

TEST_P(ConnectionsScreenshotsTest, BothViewsWithAFewHundredRows)
{
    const Shot shot = GetParam();
    // Built on the tokens of instantRoutes(), and in force until the end of the test, so both
    // pictures share one theme.
    ScopedTheme scoped(Theme::make(kPurpleSeed, shot.brightness).withTokens(instantRoutes().tokens()));
    const QString suffix = QLatin1String(shot.suffix);
    const ScopedPersian language(shot.persian);
    ConnectionsWorld w;
    const QList<Connection> connections = manyConnections(w.state.scheduler.clock().now());
    // The script stays empty, so every read answers this same list.
    w.actions.current = connections;

    auto* page = new ConnectionsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Connections"));
    scaffold.resize(720, 560);
    scaffold.show();
    w.frame.drawFrame();
    ASSERT_TRUE(waitUntil([&] { return page->body().model().rowCount() == 300; }));
    scaffold.addKeyword(QStringLiteral("Proxy"));
    scaffold.deleteKeyword(QStringLiteral("Proxy"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(scaffold.grab().save(shotPath(QStringLiteral("connections") + suffix)));

    auto* requests = new RequestsPage(w.context);
    CommonScaffold requestsScaffold(requests, QStringLiteral("Requests"));
    requestsScaffold.resize(360, 560);
    requestsScaffold.show();
    for (const Connection& c : connections) {
        w.state.providers->requests.add(c);
    }
    // Lets the window of the requests view pass; the frame then brings in all 300 at once, which
    // is why the count is checked without waiting.
    w.state.scheduler.advance(300ms);
    w.frame.drawFrame();
    ASSERT_EQ(requests->body().model().rowCount(), 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsScaffold.grab().save(shotPath(QStringLiteral("requests") + suffix)));
}

// The name skips the leading dash of the suffix, as GoogleTest allows only letters, digits and
// underscores there: "-light" becomes "light".
INSTANTIATE_TEST_SUITE_P(Looks, ConnectionsScreenshotsTest,
    ::testing::Values(Shot{"-light", Brightness::light}, Shot{"-dark", Brightness::dark},
        Shot{"-persian", Brightness::light, true}),
    [](const auto& shot) { return std::string(shot.param.suffix + 1); });

}  // namespace
}  // namespace veskar
