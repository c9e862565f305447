/*
 * Checks that a failed account load stays inside one card of the account page. The test signs in
 * against a working panel, makes the account request fail, opens the page, and looks for the other
 * rows outside the failing card. It then lifts the failure and lets Retry bring the account in.
 */
#include "app/Application.h"
#include "fakes/FakeSecretStore.h"
#include "pages/account/AccountPage.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonCard.h"
#include "widgets/ListItem.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// With the panel out of reach, My is still where the local settings and the sign-out are: only
// the account's card waits for the panel, showing the failure (under one heading) and Retry.
TEST(AccountOfflineReachTest, OfflineMyKeepsTheSupportRowsToolsAndLogout)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, QSize(1100, 900)));
    QWidget* window = app.window();

    // Comes after the sign-in, which runs against the working panel, and before the page is
    // opened, so that its first load fails.
    panel.control(QStringLiteral("/control/fail"),
        Json{{"target", "GET /api/v1/user/info"}, {"status", 500}, {"body", Json{{"message", "The panel is resting"}}},
            {"times", -1}});
    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    auto* page = test::shownChild<AccountPage>(window);
    ASSERT_NE(page, nullptr);
    auto* view = page->findChild<LoadStateView*>(QStringLiteral("accountLoadView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::error; }, 10000));
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("accountError"))->text(),
        QStringLiteral("Failed to load the account: The panel is resting"));
    auto* retry = test::shownChild<QPushButton>(page, QStringLiteral("accountRetry"));
    ASSERT_NE(retry, nullptr);
    // Climbs from the load view to the nearest card around it. Without one the loop ends on null
    // and the assertion below stops the test.
    QWidget* accountCard = view->parentWidget();
    while (accountCard && !qobject_cast<CommonCard*>(accountCard)) {
        accountCard = accountCard->parentWidget();
    }
    ASSERT_NE(accountCard, nullptr);
    // Each of these has to be shown while the error stands, and has to lie outside the card. A row
    // moved into the card would share the fate of its content, which is what the ancestor check
    // catches.
    for (const char* name : {"ordersEntry", "inviteCodesEntry", "toolsEntry", "logoutButton"}) {
        auto* widget = test::shownChild<QWidget>(page, QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(accountCard->isAncestorOf(widget)) << name;
    }
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/account-offline.png")));

    // Lifted before the click, so that the retried load can succeed on the same page without
    // reopening it.
    panel.control(QStringLiteral("/control/fail"), Json{{"target", "GET /api/v1/user/info"}, {"times", 0}});
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::content; }, 10000));
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("accountEmail"))->text(), QStringLiteral("demo@veskar.test"));
}

#endif

}  // namespace
}  // namespace veskar
