#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "pages/settings/core/CoreGroupPage.h"
#include "pages/settings/core/CoreSettingsPage.h"
#include "pages/tools/ToolsPage.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/IconButton.h"
#include "widgets/ListItem.h"
#include "widgets/OpenRow.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

TEST(CoreSettingsReachTest, FromTheToolsPageToTheNetworkSettingsWithTheirReset)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    // Declared after the application, so the start task is destroyed before the application it was
    // started for.
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();

    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    auto* entry = test::shownChild<ListItem>(window, QStringLiteral("toolsEntry"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    QPointer<ToolsPage> tools = test::shownChild<ToolsPage>(window);
    ASSERT_NE(tools, nullptr);

    auto* overrideRow = test::shownChild<ListItem>(window, QStringLiteral("overrideConfigRow"));
    ASSERT_NE(overrideRow, nullptr);
    overrideRow->activate();
    auto* settings = test::shownChild<CoreSettingsPage>(window);
    ASSERT_NE(settings, nullptr);
    // Relies on order: the network entry has to be the first in the list, or the lookup of
    // networkPage below fails.
    settings->entries().first()->activate();
    auto* network = test::shownChild<CoreGroupPage>(window, QStringLiteral("networkPage"));
    ASSERT_NE(network, nullptr);
    // The reset sits in the title bar of the network sheet.
    auto* reset = test::shownChild<IconButton>(window, QStringLiteral("resetButton"));
    ASSERT_NE(reset, nullptr);
    // Waits for the page's right edge to come inside the window, so the picture does not catch it
    // half slid in. In a window 1100 wide, a page 400 wide at x 900 ends at 1300 and waits; at x
    // 700 it ends at 1100 and passes.
    waitUntil([&] { return network->mapTo(window, QPoint(network->width(), 0)).x() <= window->width(); }, 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/core-settings-network.png")));
}

#endif

}  // namespace
}  // namespace veskar
