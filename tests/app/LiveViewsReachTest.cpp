#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "pages/logs/LogsPage.h"
#include "pages/tools/ToolsPage.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/ListItem.h"
#include "widgets/Route.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// The tools page, reached as a user reaches it: the account page, then its tools entry.
QPointer<ToolsPage> openTools(QWidget* window)
{
    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    if (!account) {
        return nullptr;
    }
    QTest::mouseClick(account, Qt::LeftButton);
    auto* entry = test::shownChild<ListItem>(window, QStringLiteral("toolsEntry"));
    if (!entry) {
        return nullptr;
    }
    QTest::mouseClick(entry, Qt::LeftButton);
    return test::shownChild<ToolsPage>(window);
}

// Opens a view from the tools page's "More" section and waits for it in sight.
template<class Page> Page* openFromMore(QWidget* window, ToolsPage& tools, const QString& row)
{
    auto* item = tools.findChild<ListItem*>(row);
    if (!item) {
        return nullptr;
    }
    item->activate();
    return test::shownChild<Page>(window);
}

// Whether the view has put its search and keywords into the scaffold it was opened in, and a
// keyword chip there narrows the view.
template<class Page> bool attachedToItsScaffold(Page& page)
{
    CommonScaffold* scaffold = CommonScaffold::of(&page);
    if (!scaffold || !waitUntil([&] { return scaffold->hasSearch(); }, 5000)) {
        return false;
    }
    scaffold->addKeyword(QStringLiteral("NoSuchNode"));
    const bool narrowed =
        waitUntil([&] { return page.state().keywords == QStringList{QStringLiteral("NoSuchNode")}; }, 5000);
    scaffold->deleteKeyword(QStringLiteral("NoSuchNode"));
    return narrowed && waitUntil([&] { return page.state().keywords.isEmpty(); }, 5000);
}

void closeSheetOf(QWidget* page)
{
    if (Route* route = page ? Route::of(page) : nullptr) {
        route->close();
    }
}

struct LiveViewsReach : ::testing::Test {
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel{QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {}};
};

TEST_F(LiveViewsReach, OpenedFromTheToolsPageTheViewsHaveTheirSearchKeywordsAndActions)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    const auto noVersion = qScopeGuard([] { QCoreApplication::setApplicationVersion(QString()); });
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    QPointer<ToolsPage> tools = openTools(window);
    ASSERT_NE(tools, nullptr);

    // Connections: the close-all action and the search in the side sheet's title bar.
    QPointer<ConnectionsPage> connections =
        openFromMore<ConnectionsPage>(window, *tools, QStringLiteral("connectionsRow"));
    ASSERT_NE(connections, nullptr);
    EXPECT_TRUE(attachedToItsScaffold(*connections));
    auto* closeAll = CommonScaffold::of(connections)->findChild<IconButton*>(QStringLiteral("closeAllConnections"));
    ASSERT_NE(closeAll, nullptr);
    EXPECT_TRUE(closeAll->isVisible());
    // The picture once the sheet has slid into place.
    QWidget* sheet = CommonScaffold::of(connections);
    waitUntil([&] { return sheet->mapTo(window, QPoint(sheet->width(), 0)).x() <= window->width(); }, 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/connections-from-tools.png")));
    // The sheet keeps its own close button beside the page's actions, and it closes the sheet.
    auto* close = CommonScaffold::of(connections)->findChild<IconButton*>(QStringLiteral("sheetCloseButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !connections || !connections->isVisible(); }, 5000));

    // Requests: the search.
    QPointer<RequestsPage> requests = openFromMore<RequestsPage>(window, *tools, QStringLiteral("requestsRow"));
    ASSERT_NE(requests, nullptr);
    EXPECT_TRUE(attachedToItsScaffold(*requests));
    closeSheetOf(requests);
    ASSERT_TRUE(waitUntil([&] { return !requests || !requests->isVisible(); }, 5000));

    // Logs are a "More" entry in the narrow window while the log view is on: the export action
    // and the search in the pushed page's title bar.
    closeSheetOf(tools);
    ASSERT_TRUE(waitUntil([&] { return !tools || !tools->isVisible(); }, 5000));
    app.providers().appSetting.update([](AppSettingProps setting) {
        setting.openLogs = true;
        return std::optional(setting);
    });
    window->resize(500, 720);
    ASSERT_TRUE(waitUntil([&] { return app.selectors().viewMode.value() == ViewMode::mobile; }, 5000));
    tools = openTools(window);
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(tools->findChild<ListItem*>(QStringLiteral("logsRow")), nullptr);
    QPointer<LogsPage> logs = openFromMore<LogsPage>(window, *tools, QStringLiteral("logsRow"));
    ASSERT_NE(logs, nullptr);
    EXPECT_TRUE(attachedToItsScaffold(*logs));
    EXPECT_NE(CommonScaffold::of(logs)->findChild<IconButton*>(QStringLiteral("exportLogs")), nullptr);
}

#endif

}  // namespace
}  // namespace veskar
