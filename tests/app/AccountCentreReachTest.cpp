/*
 * Drives a signed-in application by clicks and typed text against a development panel process, and
 * checks what the account and support screens show. The first test is one long journey in which
 * later steps rest on earlier ones: the balance goes from 12.50 to 22.50 to 122.50, so its steps
 * can't be reordered freely. The second opens pages through the application's route table instead
 * of through the screens. Answers from the panel arrive while the event loop runs, so most checks
 * poll up to a limit rather than read once. Without the two macros naming the core and panel
 * programs, no test is compiled.
 */
#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "pages/account/AccountPage.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/GiftCardBox.h"
#include "pages/account/InviteCodePage.h"
#include "pages/account/TrafficDetailPage.h"
#include "pages/account/TransferDialog.h"
#include "pages/support/CustomerServicePage.h"
#include "pages/support/TicketDetailPage.h"
#include "pages/support/TicketListPage.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/ListItem.h"
#include "widgets/LoadStateView.h"
#include "widgets/MessageDialog.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/Snackbar.h"
#include "widgets/ThemeHost.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// Looks the label up again on every poll, so one that is missing or replaced during a reload
// counts as "not yet" instead of leaving a dangling pointer. The result is false if the text never
// matches within the limit.
bool labelReads(QWidget* root, const QString& name, const QString& text)
{
    return waitUntil(
        [&] {
            auto* label = root->findChild<PlainLabel*>(name);
            return label && label->text() == text;
        },
        10000);
}

// More than one snackbar may exist under the window, so all of them are searched on each poll.
// Only a visible one with exactly this text counts; a hidden one from an earlier step does not.
bool snackReads(QWidget* window, const QString& text)
{
    return waitUntil(
        [&] {
            for (const Snackbar* bar : window->findChildren<Snackbar*>()) {
                if (bar->isVisible() && bar->text() == text) {
                    return true;
                }
            }
            return false;
        },
        10000);
}

TEST(AccountCentreReachTest, FromTheNavigationThroughTheAccountScreens)
{
    // Locals are destroyed in reverse order, so the application goes while the panel, the secret
    // store and the folder it was set up with still exist. Keep them declared before it.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    // Stays in this scope for the whole test, and being declared after the application it is
    // destroyed before it.
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, QSize(1100, 900)));
    QWidget* window = app.window();

    // The panel is down while the page first loads: the error view, and Retry recovers.
    const Json failure{{"target", "GET /api/v1/user/info"}, {"status", 500},
        {"body", Json{{"message", "The panel is resting"}}}, {"times", 50}};
    // Set before the page is opened, because its first load is the one that has to fail. A count
    // as high as 50 keeps the failure in force if the address is asked for more than once before
    // it is lifted below.
    panel.control(QStringLiteral("/control/fail"), failure);
    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    auto* page = test::shownChild<AccountPage>(window);
    ASSERT_NE(page, nullptr);
    auto* view = page->findChild<LoadStateView*>();
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::error; }, 10000));
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("accountError"))->text(),
        QStringLiteral("Failed to load the account: The panel is resting"));
    // Zero times for the same target lifts the failure. This has to come before the click on
    // Retry, or the new load would meet the same error.
    panel.control(QStringLiteral("/control/fail"), Json{{"target", "GET /api/v1/user/info"}, {"times", 0}});
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("accountRetry")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::content; }, 10000));

    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("accountEmail"))->text(), QStringLiteral("demo@veskar.test"));
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("planPill"))->text(), QStringLiteral("Standard"));
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("usedTraffic"))->text(),
        QStringLiteral("18.00 GB / 100.00 GB"));

    // Ten of the commission's 36 go to the balance of 12.50, in the panel as on the page.
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("userCardHeader")), Qt::LeftButton);
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("commission"))->text(), QStringLiteral("¥36.00"));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("transferButton")), Qt::LeftButton);
    auto* transfer = test::shownChild<TransferDialog>(window);
    ASSERT_NE(transfer, nullptr);
    transfer->findChild<QLineEdit*>(QStringLiteral("transferAmount"))->setText(QStringLiteral("10"));
    QTest::mouseClick(transfer->findChild<QPushButton*>(QStringLiteral("transferConfirm")), Qt::LeftButton);
    EXPECT_TRUE(snackReads(window, QStringLiteral("Transfer success")));
    // 12.50 + 10 = 22.50 here and 36.00 - 10 = 26.00 below. Both are polled, since the labels
    // change only after the panel has answered.
    EXPECT_TRUE(labelReads(page, QStringLiteral("balance"), QStringLiteral("¥22.50")));
    EXPECT_TRUE(labelReads(page, QStringLiteral("commission"), QStringLiteral("¥26.00")));
    // The picture waits until the view is on its content, so that it doesn't show a reload
    // halfway.
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::content; }, 10000));
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/account-centre.png")));

    // The seeded gift card adds 100 to the balance.
    auto* gift = test::shownChild<GiftCardBox>(page);
    ASSERT_NE(gift, nullptr);
    QTest::mouseClick(gift->findChild<QWidget*>(QStringLiteral("giftCardHeader")), Qt::LeftButton);
    gift->findChild<QLineEdit*>(QStringLiteral("giftCardCode"))->setText(QStringLiteral("GIFT-100"));
    QTest::mouseClick(gift->findChild<QPushButton*>(QStringLiteral("redeemButton")), Qt::LeftButton);
    EXPECT_TRUE(snackReads(window, QStringLiteral("Redeem gift card successfully")));
    // 22.50 + 100 = 122.50, which holds only if the transfer above went through.
    EXPECT_TRUE(labelReads(page, QStringLiteral("balance"), QStringLiteral("¥122.50")));
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::content; }, 10000));

    // A new invitation code joins the seeded one.
    auto* inviteEntry = test::shownChild<ListItem>(page, QStringLiteral("inviteCodesEntry"));
    ASSERT_NE(inviteEntry, nullptr);
    inviteEntry->activate();
    // A QPointer turns null when the page is deleted, so the checks after the pop can still ask
    // about it.
    QPointer<InviteCodePage> invites = test::shownChild<InviteCodePage>(window);
    ASSERT_NE(invites, nullptr);
    // Waits for the first code to be shown before counting; a count taken straight after opening
    // could find a list not yet filled.
    ASSERT_NE(test::shownChild<PlainLabel>(invites, QStringLiteral("inviteCode")), nullptr);
    EXPECT_EQ(invites->findChildren<PlainLabel*>(QStringLiteral("inviteCode")).size(), 1);
    auto* create = test::shownChild<QPushButton>(invites, QStringLiteral("createInviteCode"));
    ASSERT_NE(create, nullptr);
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_TRUE(snackReads(window, QStringLiteral("Invitation code created successfully")));
    // One seeded code plus the new one makes 2. The lambda tests the pointer first because the
    // page could go away between polls.
    EXPECT_TRUE(waitUntil(
        [invites] { return invites && invites->findChildren<PlainLabel*>(QStringLiteral("inviteCode")).size() == 2; },
        10000));
    // The navigator is looked up from the page itself, so this has to happen while the page still
    // exists.
    Navigator* navigator = Navigator::rootOf(invites);
    ASSERT_NE(navigator, nullptr);
    navigator->maybePop();
    // The page counts as closed whether it has been deleted or only hidden. Going on earlier would
    // leave it over the account page that the next step uses.
    ASSERT_TRUE(waitUntil([&] { return !invites || !invites->isVisible(); }, 10000));

    // The traffic detail lists the seeded records.
    auto* trafficEntry = test::shownChild<ListItem>(page, QStringLiteral("trafficDetailEntry"));
    ASSERT_NE(trafficEntry, nullptr);
    trafficEntry->activate();
    QPointer<TrafficDetailPage> traffic = test::shownChild<TrafficDetailPage>(window);
    ASSERT_NE(traffic, nullptr);
    // Both records have to be listed before the second one is read by its index below.
    EXPECT_TRUE(waitUntil(
        [traffic] { return traffic && traffic->findChildren<PlainLabel*>(QStringLiteral("recordRate")).size() == 2; },
        10000));
    ASSERT_TRUE(traffic);
    EXPECT_EQ(traffic->findChildren<PlainLabel*>(QStringLiteral("recordRate")).value(1)->text(),
        QStringLiteral("Magnification: 1.50x"));
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/account-traffic.png")));
    Navigator::rootOf(traffic)->maybePop();
    ASSERT_TRUE(waitUntil([&] { return !traffic || !traffic->isVisible(); }, 10000));

    // Logging out asks first, its "Yes" filled in the error colours; Cancel keeps the account.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("logoutButton")), Qt::LeftButton);
    QPointer<MessageDialog> asking = test::shownChild<MessageDialog>(window);
    ASSERT_NE(asking, nullptr);
    auto* yes = asking->findChild<QPushButton*>(QStringLiteral("confirmButton"));
    EXPECT_EQ(yes->text(), QStringLiteral("Yes"));
    // Compared with the theme in force rather than a fixed colour, so the check holds for a light
    // and a dark theme alike.
    EXPECT_EQ(yes->property("containerColor").value<QColor>(), ThemeHost::application().theme().colorScheme().error);
    // Ends a running route animation and handles pending events, so the picture shows the dialog
    // in its final place.
    Navigator::rootOf(page)->finishTransitions();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/account-logout.png")));
    QTest::mouseClick(asking->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !asking || !asking->isVisible(); }, 10000));
    // The account page still being visible shows that Cancel did not sign out.
    EXPECT_TRUE(page->isVisible());
}

// Every named route of the account and support screens opens its page over the window, and
// closing it completes the route; a ticket route without a whole-number id opens nothing.
TEST(AccountCentreReachTest, TheNamedRoutesOpenTheirPages)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();

    // The last argument is a null pointer that only carries the page type; it is never
    // dereferenced. The lambda pushes the route, waits for that page, pops it, then waits for both
    // the route's end and the page's disappearance, so one call leaves nothing over the window for
    // the next.
    const auto opens = [&](const char* name, const QVariant& argument, auto* typed) {
        using Page = std::remove_pointer_t<decltype(typed)>;
        // Shared with the coroutine, which may outlive this call if a wait below runs out; a plain
        // local would then be written to after its end.
        auto done = std::make_shared<bool>(false);
        // Everything is passed as a parameter and nothing is captured: parameters are kept in the
        // coroutine's frame, while captures would live in the lambda object, which is gone after
        // this statement. The route table is passed by reference and belongs to the application,
        // which outlives the call.
        auto pushing = [](NamedRoutes& routes, QString route, QVariant with,
                           std::shared_ptr<bool> finished) -> QCoro::Task<> {
            auto pushed = routes.pushNamed(route, with);
            co_await std::move(pushed);
            *finished = true;
        }(app.routes(), QString::fromLatin1(name), argument, done);
        QPointer<Page> page = test::shownChild<Page>(window);
        EXPECT_NE(page, nullptr) << name;
        // If the page never appeared there is nothing to pop, and the failure is already recorded
        // under the route's name.
        if (page) {
            Navigator::rootOf(page)->maybePop();
        }
        EXPECT_TRUE(waitUntil([&] { return *done; }, 10000)) << name;
        EXPECT_TRUE(waitUntil([&] { return !page || !page->isVisible(); }, 10000)) << name;
    };
    for (const char* name :
        {"/tickets", "/ticket_detail", "/customer_service", "/change_password", "/traffic_detail"}) {
        EXPECT_TRUE(app.routes().has(QString::fromLatin1(name))) << name;
    }
    opens("/tickets", {}, static_cast<TicketListPage*>(nullptr));
    opens("/ticket_detail", QVariant(qint64(1)), static_cast<TicketDetailPage*>(nullptr));
    opens("/customer_service", {}, static_cast<CustomerServicePage*>(nullptr));
    opens("/change_password", {}, static_cast<ChangePasswordPage*>(nullptr));
    opens("/traffic_detail", {}, static_cast<TrafficDetailPage*>(nullptr));
    // The id is the text "1" here, not the number 1 passed above, so the push ends with no result.
    EXPECT_EQ(awaitTask(app.routes().pushNamed(QStringLiteral("/ticket_detail"), QStringLiteral("1"))), std::nullopt);
    // Waiting for something that must not appear uses up the whole limit, hence the short 200. The
    // earlier ticket page was waited out of sight, so a page found here would be a new one.
    EXPECT_EQ(test::shownChild<TicketDetailPage>(window, {}, 200), nullptr);
}

#endif

}  // namespace
}  // namespace veskar
