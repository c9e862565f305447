#include "app/RouteNames.h"
#include "app/Application.h"
#include "app/HomePages.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FreePort.h"
#include "widgets/NamedRoutes.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(RouteNamesTest, TheTableHoldsEachNameOnce)
{
    const QStringList all = RouteNames::all() + RouteNames::toolsPages();
    EXPECT_TRUE(all.contains(QStringLiteral("/tickets")));
    EXPECT_TRUE(RouteNames::toolsPages().contains(QStringLiteral("/theme")));
    EXPECT_FALSE(RouteNames::all().contains(QStringLiteral("/theme")));
    EXPECT_EQ(all.size(), static_cast<qsizetype>(RouteNames::kTable.size()));
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    for (const QString& name : all) {
        EXPECT_TRUE(name.startsWith(QLatin1Char('/'))) << name.toStdString();
    }
}

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE

// The started application registers a page under every name of the table and under no other: a
// route left out of the table, or listed and never given its page, shows here.
TEST(RouteNamesTest, TheApplicationRegistersEveryNameOfTheTableAndNoOther)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeSecretStore secrets;
    Application::Options o;
    o.homeDir = dir.path();
    // The panel is out of reach: the routes are registered once the window exists all the same.
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort());
    o.configSources = QStringList{nobody + QStringLiteral("/encrypt.json")};
    o.timeEndpoint = nobody;
    o.corePath = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
    o.secrets = &secrets;
    o.useHelperService = false;
    o.useDesktop = false;
    o.mixedPort = freeLoopbackPort();
    Application app(o);
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(20000));

    QStringList registered = app.routes().names();
    QStringList listed = RouteNames::all() + RouteNames::toolsPages();
    registered.sort();
    listed.sort();
    EXPECT_EQ(registered, listed);
}

#endif

}  // namespace
}  // namespace veskar
