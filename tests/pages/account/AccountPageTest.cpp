/*
 * Exercises the account page, its transfer, withdrawal and gift card flows, and the
 * change-password page against a fake world. A test sets the world's data and failure switches
 * first, then builds a page inside an AccountHost, drives it with real mouse, key and wheel
 * events, and lets settleAccount() run the pending work. Results are read from three places:
 * widgets found by object name, the host's top dialog and snack text, and the calls the world
 * logged. Because a page starts fetching as it opens, a switch meant for the first fetch must be
 * set before that. The hold switches keep a request unanswered so that the busy state can be
 * looked at.
 */
#include "pages/account/AccountPage.h"
#include "AccountWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/CommissionDialog.h"
#include "pages/account/GiftCardBox.h"
#include "pages/account/TransferDialog.h"
#include "pages/account/WithdrawDialog.h"
#include "support/QtPrinting.h"
#include "support/QtWaits.h"
#include "widgets/CommonCard.h"
#include "widgets/ListItem.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/PullToRefresh.h"
#include "widgets/ScrollColumn.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A missing label yields a marker with its name instead of a null dereference, so the comparison
// fails with a text that says which label was not found.
QString textOf(QWidget* root, const QString& name)
{
    auto* label = root->findChild<PlainLabel*>(name);
    return label ? label->text() : QStringLiteral("<none: %1>").arg(name);
}

using namespace std::chrono_literals;

// Three wheel notches up over the page's column at its top; the wheel rests at the next turn of
// the event loop.
void pullDown(QWidget* page)
{
    // An ASSERT in here leaves only this helper, not the test that called it; the caller then
    // fails on its own expectations.
    auto* column = page->findChild<ScrollColumn*>(QStringLiteral("accountContent"));
    ASSERT_NE(column, nullptr);
    auto* pull = column->findChild<PullToRefresh*>();
    ASSERT_NE(pull, nullptr);
    // With no rest delay the pull ends as soon as the event loop runs, so the caller must follow
    // up with settleAccount() before it looks for a fetch.
    pull->setRestDelay(0ms);
    for (int notch = 0; notch < 3; ++notch) {
        // An angle delta of 120 is one notch of an ordinary wheel, positive for up. The event
        // carries no pixel delta and no scroll phase, as from a mouse and not a touchpad.
        QWheelEvent wheel(QPointF(20, 20), column->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(column, &wheel);
    }
}

// The world is declared before the host, so it is destroyed after it and outlives the page that
// works on its context. The page pointer does not own; it is valid only as long as the host of the
// same open() call.
struct AccountPageTest : ::testing::Test {
    AccountWorld world;
    std::unique_ptr<AccountHost> host;
    AccountPage* page = nullptr;

    // The page opened in a window; its first fetch has answered.
    void open()
    {
        // May be called again within a test: the new page and host replace the old ones, while the
        // world keeps its settings and logs. Pointers to widgets of the earlier page must not be
        // used afterwards.
        page = new AccountPage(world.context);
        host = std::make_unique<AccountHost>(page);
        settleAccount();
    }
    // Opens the card's details and presses one of its buttons.
    void pressInDetails(const char* button)
    {
        // Counts on a freshly opened page, where the details are still hidden and this click shows
        // them. The buttons sit in the details, so they can be pressed only after it. Settling at
        // the end lets a dialog that needs a fetch first come up.
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("userCardHeader")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        settleAccount();
    }
};

TEST_F(AccountPageTest, ShowsTheAccountPlanAndTraffic)
{
    open();
    EXPECT_EQ(textOf(page, QStringLiteral("accountEmail")), QStringLiteral("alice@example.com"));
    EXPECT_EQ(textOf(page, QStringLiteral("planPill")), QStringLiteral("Pro Annual"));
    EXPECT_EQ(textOf(page, QStringLiteral("usedTraffic")), QStringLiteral("42.00 GB / 100.00 GB"));
    // isVisible() is also false when a parent is hidden, so these checks mean something only
    // because the page stands in a shown window.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("userCardDetails"))->isVisible());
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("userCardHeader")), Qt::LeftButton);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("userCardDetails"))->isVisible());
    EXPECT_EQ(textOf(page, QStringLiteral("balance")), QStringLiteral("¥123.45"));
    EXPECT_EQ(textOf(page, QStringLiteral("commission")), QStringLiteral("¥10.00"));
}

TEST_F(AccountPageTest, AFailedFetchShowsTheErrorAndRetryRecovers)
{
    // Set before open(), since the first fetch is the one that has to fail.
    world.failAccount = true;
    open();
    auto* view = page->findChild<LoadStateView*>();
    ASSERT_EQ(view->state(), LoadStateView::State::error);
    EXPECT_EQ(textOf(page, QStringLiteral("accountError")), QStringLiteral("Failed to load the account: panel down"));
    world.failAccount = false;
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("accountRetry")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(view->state(), LoadStateView::State::content);
}

// Without the panel only the account's card waits for it: its failure and Retry stand in that
// card, under one heading, while the support rows, the tools and the sign-out stay usable.
TEST_F(AccountPageTest, OfflineTheFailureStandsInTheAccountCardAndTheRestStays)
{
    // Both cases expect the same error text below: a heading set by the panel layer must not
    // appear next to the page's own "Failed to load the account".
    const struct {
        const char* name;
        const char* heading;
    } cases[] = {
        {"a bare failure", ""},
        {"a failure headed by the panel layer", "Failed to get user info"},
    };
    for (const auto& c : cases) {
        world.panelHeading = QString::fromUtf8(c.heading);
        // Set anew in each round, because the retry at the end of the round before has switched
        // the failure off.
        world.failAccount = true;
        world.remote.exchange = 1;
        world.present = {AccountEntry::orders};
        open();
        auto* view = page->findChild<LoadStateView*>(QStringLiteral("accountLoadView"));
        ASSERT_NE(view, nullptr) << c.name;
        ASSERT_EQ(view->state(), LoadStateView::State::error) << c.name;
        EXPECT_EQ(textOf(page, QStringLiteral("accountError")),
            QStringLiteral("Failed to load the account: panel down"))
            << c.name;
        auto* retry = page->findChild<QPushButton*>(QStringLiteral("accountRetry"));
        ASSERT_NE(retry, nullptr) << c.name;
        EXPECT_TRUE(retry->isVisible()) << c.name;
        QWidget* accountCard = view->parentWidget();
        // Climbs from the load view to the nearest CommonCard around it. Ending at null would mean
        // that the failure stands outside a card.
        while (accountCard && !qobject_cast<CommonCard*>(accountCard)) {
            accountCard = accountCard->parentWidget();
        }
        ASSERT_NE(accountCard, nullptr) << c.name << ": the failure stands in the account's card";
        for (const char* name : {"ordersEntry", "inviteCodesEntry", "toolsEntry", "giftCardHeader", "logoutButton"}) {
            auto* widget = page->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(widget, nullptr) << c.name << ": " << name;
            EXPECT_TRUE(widget->isVisible()) << c.name << ": " << name;
            // Being visible is not enough: a row inside the account's card would be covered by its
            // failure state, so each of these must lie outside that card.
            EXPECT_FALSE(accountCard->isAncestorOf(widget)) << c.name << ": " << name;
        }

        // The panel recovers before the click, so the same view must go from error to content
        // without the page being opened again.
        world.failAccount = false;
        QTest::mouseClick(retry, Qt::LeftButton);
        settleAccount();
        EXPECT_EQ(view->state(), LoadStateView::State::content) << c.name;
        EXPECT_EQ(textOf(page, QStringLiteral("accountEmail")), QStringLiteral("alice@example.com")) << c.name;
    }
}

// Tab goes through the page in reading order: the gift card's header is on the way, and the
// sign-out comes after the support rows.
TEST_F(AccountPageTest, TabWalksThePageInReadingOrder)
{
    world.remote.exchange = 1;
    world.present = {AccountEntry::orders};
    open();
    // Keyboard focus needs an active window; without one focusWidget() may be null and the walk
    // would stop at its first step.
    host->navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host->navigator));
    page->findChild<QWidget*>(QStringLiteral("changePasswordButton"))->setFocus();
    QStringList walk;
    // Forty steps bound the walk, which may come round to the start again. Widgets without an
    // object name use up a step but are not recorded; indexOf() below takes the first visit of a
    // name, so a second lap does not disturb the order.
    for (int step = 0; step < 40; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!focus->objectName().isEmpty()) {
            walk.append(focus->objectName());
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const qsizetype logout = walk.indexOf(QStringLiteral("logoutButton"));
    ASSERT_GE(logout, 0) << walk.join(QLatin1Char(' ')).toStdString();
    for (const char* name : {"ordersEntry", "inviteCodesEntry", "giftCardHeader", "toolsEntry"}) {
        const qsizetype at = walk.indexOf(QString::fromLatin1(name));
        // The check against 0 is needed beside the next one: a row that was never reached has
        // index -1, which is also less than the index of the sign-out.
        EXPECT_GE(at, 0) << name << ": " << walk.join(QLatin1Char(' ')).toStdString();
        EXPECT_LT(at, logout) << name << ": " << walk.join(QLatin1Char(' ')).toStdString();
    }

    // Space opens the gift card from its header.
    auto* header = page->findChild<QWidget*>(QStringLiteral("giftCardHeader"));
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_TRUE(page->findChild<QLineEdit*>(QStringLiteral("giftCardCode"))->isVisible());
    // A screen reader reads the header as the button it is, by its text, and can press it.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    EXPECT_EQ(reader->text(QAccessible::Name), appLocalizations().redeemGiftCard());
    QAccessibleActionInterface* actions = reader->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // A click closes it, and another opens it again.
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(page->findChild<QLineEdit*>(QStringLiteral("giftCardCode"))->isVisible());
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(page->findChild<QLineEdit*>(QStringLiteral("giftCardCode"))->isVisible());
}

// The count must rise by exactly one: three wheel notches make a single pull, and a single pull
// makes a single fetch.
TEST_F(AccountPageTest, PullingTheListDownFetchesTheAccountAgain)
{
    open();
    const int before = world.userFetches;
    pullDown(page);
    settleAccount();
    EXPECT_EQ(world.userFetches, before + 1);
    EXPECT_EQ(page->findChild<LoadStateView*>()->state(), LoadStateView::State::content);
}

// The support entries hang on the remote configuration: one that could not be read is read
// again by a refresh and by the next showing of the page.
TEST_F(AccountPageTest, AConfigurationThatFailedIsReadAgainOnRefreshAndShowing)
{
    // The configuration fails while the account itself loads, so the page shows its content but
    // lacks the row that depends on trafficDetails.
    world.failRemote = true;
    world.remote.trafficDetails = 1;
    world.present = {AccountEntry::trafficDetail};
    world.f.providers->currentPageLabel.set(PageLabel::profile);
    open();
    EXPECT_EQ(page->findChild<ListItem*>(QStringLiteral("trafficDetailEntry")), nullptr);

    // A pull-down refresh.
    world.failRemote = false;
    pullDown(page);
    settleAccount();
    QTRY_VERIFY(page->findChild<ListItem*>(QStringLiteral("trafficDetailEntry")) != nullptr);

    // Showing the page again.
    world.failRemote = true;
    // A second page starts over with a failing configuration, so what the refresh above has read
    // cannot make the row appear here.
    open();
    EXPECT_EQ(page->findChild<ListItem*>(QStringLiteral("trafficDetailEntry")), nullptr);
    world.failRemote = false;
    // The label has been profile since the top of the test, so it must move away first for the
    // second set to be a change that shows the page again.
    world.f.providers->currentPageLabel.set(PageLabel::dashboard);
    world.f.providers->currentPageLabel.set(PageLabel::profile);
    settleAccount();
    QTRY_VERIFY(page->findChild<ListItem*>(QStringLiteral("trafficDetailEntry")) != nullptr);
}

TEST_F(AccountPageTest, CommissionButtonsNeedACommission)
{
    // Set before open() so that the page is built with nothing to transfer or withdraw. Both
    // buttons are still there, only disabled.
    world.user.commissionBalance = 0;
    open();
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("transferButton"))->isEnabled());
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("withdrawButton"))->isEnabled());
}

// The taps fall at 0, 1999 and 2000 ms of the fake clock. The second is dropped and the third
// passes, which also shows that the dropped tap does not start the two seconds anew: counted from
// 1999, the third would come after 1 ms and be dropped too.
TEST_F(AccountPageTest, TwoRenewalTapsWithinTwoSecondsAskOnce)
{
    // A minute before the fake clock's own now, so the plan counts as expired whatever the real
    // time is.
    world.subscription.expiredAt = world.f.scheduler.clock().now().toSecsSinceEpoch() - 60;
    open();
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("userCardHeader")), Qt::LeftButton);
    auto* renew = page->findChild<QPushButton*>(QStringLiteral("renewLink"));
    EXPECT_EQ(renew->text(), QStringLiteral("Expired!"));
    QTest::mouseClick(renew, Qt::LeftButton);
    world.f.scheduler.fakeClock().advanceMs(1999);
    QTest::mouseClick(renew, Qt::LeftButton);
    EXPECT_EQ(world.planDetails, QList<qint64>{2});
    world.f.scheduler.fakeClock().advanceMs(1);
    QTest::mouseClick(renew, Qt::LeftButton);
    // The extra parentheses keep the comma of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(world.planDetails, (QList<qint64>{2, 2}));
}

TEST_F(AccountPageTest, WithoutAPlanTheRenewalOpensThePlanList)
{
    // With an empty subscription there is no plan to renew, so the same link has to open the list
    // of plans and must not ask for the details of one.
    world.subscription = SubscribeInfo::empty();
    open();
    EXPECT_EQ(textOf(page, QStringLiteral("expiryPill")), QStringLiteral("Please buy a plan"));
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("userCardHeader")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("renewLink")), Qt::LeftButton);
    EXPECT_EQ(world.planListOpens, 1);
    EXPECT_TRUE(world.planDetails.isEmpty());
}

TEST_F(AccountPageTest, SupportEntriesFollowTheConfigurationAndTheBuiltScreens)
{
    world.remote.trafficDetails = 1;
    world.remote.exchange = 1;
    // The ticket flag is on, yet the row is expected to be absent, because the world does not list
    // a tickets screen as present. The group row is absent for another reason: this test sets no
    // customer address, which the pairs test at the end does.
    world.remote.onlineTicket = 1;
    world.remote.hostSource = QStringLiteral("https://example.org");
    world.present = {AccountEntry::orders};
    open();
    EXPECT_NE(page->findChild<ListItem*>(QStringLiteral("ordersEntry")), nullptr);
    EXPECT_NE(page->findChild<ListItem*>(QStringLiteral("trafficDetailEntry")), nullptr);
    EXPECT_EQ(page->findChild<ListItem*>(QStringLiteral("ticketsEntry")), nullptr);
    EXPECT_EQ(page->findChild<ListItem*>(QStringLiteral("joinGroupEntry")), nullptr);
    EXPECT_NE(page->findChild<GiftCardBox*>(), nullptr);
    EXPECT_NE(page->findChild<ListItem*>(QStringLiteral("toolsEntry")), nullptr);
    // The two rows leave the page by different ways: orders asks the world to open a screen, while
    // the website hands its address to the launcher.
    page->findChild<ListItem*>(QStringLiteral("ordersEntry"))->activate();
    EXPECT_EQ(world.opened, QList<AccountEntry>{AccountEntry::orders});
    page->findChild<ListItem*>(QStringLiteral("officialWebsiteEntry"))->activate();
    EXPECT_EQ(world.services.launcher.launched, QList<QUrl>{QUrl(QStringLiteral("https://example.org"))});
}

TEST_F(AccountPageTest, WithoutTheConfigurationOnlyTheFixedEntriesShow)
{
    // Here the account loads and only the configuration fails. Rows that hang on a flag and the
    // gift card box must stay away, while the invite codes, which need no flag, still show.
    world.failRemote = true;
    open();
    EXPECT_EQ(page->findChild<ListItem*>(QStringLiteral("trafficDetailEntry")), nullptr);
    EXPECT_EQ(page->findChild<GiftCardBox*>(), nullptr);
    EXPECT_NE(page->findChild<ListItem*>(QStringLiteral("inviteCodesEntry")), nullptr);
}

TEST_F(AccountPageTest, TransferSendsCentsAndRefreshes)
{
    open();
    pressInDetails("transferButton");
    auto* dialog = host->top<TransferDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("transferAmount"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("transferConfirm"));
    // The commission is ¥10.00, so 11 is one too many: the dialog refuses it by itself and no
    // request reaches the world.
    amount->setText(QStringLiteral("11"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(world.transfers.isEmpty());
    EXPECT_EQ(host->snack(),
        QStringLiteral("Amount to transfer cannot be greater than the current commission balance"));
    // This is 2^64 + 100, more than a 64-bit integer can hold. It must be refused as too large and
    // not wrap round to a small amount that would be sent.
    amount->setText(QStringLiteral("18446744073709551716"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(world.transfers.isEmpty());
    const int fetchesBefore = world.userFetches;
    // The blanks are trimmed and 10 times 100 gives 1000 cents, which is the whole commission; an
    // amount equal to the balance is allowed.
    amount->setText(QStringLiteral(" 10 "));
    QTest::mouseClick(confirm, Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(world.transfers, QList<qint64>{1000});
    EXPECT_EQ(host->snack(), QStringLiteral("Transfer success"));
    // The exact number of fetches is left open; what matters is that the page asked for the
    // account again after the transfer.
    EXPECT_GT(world.userFetches, fetchesBefore);
}

TEST_F(AccountPageTest, ARefusedTransferKeepsTheDialogOpen)
{
    // The request comes back with a refusal and not with an error, so the snack has the plain
    // heading without a reason behind it.
    world.answer = false;
    open();
    pressInDetails("transferButton");
    auto* dialog = host->top<TransferDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("transferAmount"))->setText(QStringLiteral("5"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("transferConfirm")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(host->snack(), QStringLiteral("Transfer failed"));
    // Comparing the pointer shows that it is the same dialog and not a new one. The confirm button
    // must be usable again so that the user can try once more.
    EXPECT_EQ(host->top<TransferDialog>(), dialog);
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("transferConfirm"))->isEnabled());
}

// Escape cancels either commission dialog, though not while its request runs.
TEST_F(AccountPageTest, EscapeCancelsACommissionDialogUnlessItIsBusy)
{
    for (const char* button : {"transferButton", "withdrawButton"}) {
        open();
        pressInDetails(button);
        // The withdrawal dialog comes up only after its configuration has been read, so the test
        // waits for it instead of looking once.
        QTRY_VERIFY(host->top<CommissionDialog>() != nullptr);
        QTest::keyClick(host->top<CommissionDialog>(), Qt::Key_Escape);
        settleAccount();
        EXPECT_EQ(host->top<CommissionDialog>(), nullptr) << button;
    }
    EXPECT_TRUE(world.transfers.isEmpty());
    EXPECT_TRUE(world.withdrawals.isEmpty());
    // The held transfer has no answer yet, which keeps the dialog busy from the click on confirm
    // until the hold is lifted.
    world.holdTransfer = true;
    open();
    pressInDetails("transferButton");
    auto* dialog = host->top<TransferDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("transferAmount"))->setText(QStringLiteral("5"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("transferConfirm")), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(host->top<TransferDialog>(), dialog) << "busy: it stays";
    // Once released, the transfer that was already under way finishes and closes the dialog by
    // itself; the Escape pressed in between has neither cancelled it nor cut it short.
    world.holdTransfer = false;
    settleAccount();
    QTRY_VERIFY(host->top<TransferDialog>() == nullptr);
    EXPECT_EQ(host->snack(), QStringLiteral("Transfer success"));
}

TEST_F(AccountPageTest, WithdrawalSendsTheTrimmedAccountAndThePreselectedMethod)
{
    open();
    pressInDetails("withdrawButton");
    auto* dialog = host->top<WithdrawDialog>();
    ASSERT_NE(dialog, nullptr);
    // The test never touches the method box, so the method sent at the end is the one that was
    // selected when the dialog opened.
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("withdrawMethod"))->currentText(), QStringLiteral("Alipay"));
    auto* account = dialog->findChild<QLineEdit*>(QStringLiteral("withdrawAccount"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("withdrawConfirm"));
    // An account of blanks counts as missing: the dialog asks for it and sends nothing.
    account->setText(QStringLiteral("   "));
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(host->snack(), QStringLiteral("Please input the collection account"));
    EXPECT_TRUE(world.withdrawals.isEmpty());
    account->setText(QStringLiteral("  me@pay.example  "));
    QTest::mouseClick(confirm, Qt::LeftButton);
    settleAccount();
    ASSERT_EQ(world.withdrawals.size(), 1);
    // The pair holds the account first and the method second; the blanks around the account are
    // gone.
    EXPECT_EQ(world.withdrawals[0], std::pair(QStringLiteral("me@pay.example"), QStringLiteral("Alipay")));
    EXPECT_EQ(host->snack(), QStringLiteral("The withdrawal application has been submitted, please wait for review"));
}

// A failure is shown under the dialog's heading once, whether or not the panel layer headed it.
TEST_F(AccountPageTest, AFailedTransferOrWithdrawalNamesItsHeadingOnce)
{
    // The failure is the text the world's request fails with, the snack what the user must read. A
    // bare "panel down" gets the heading put in front, while "Transfer failed: Not enough
    // commission" already has it and stays as it is.
    struct Case {
        const char* name;
        const char* button;
        const char* failure;
        const char* snack;
    };
    const Case cases[] = {
        {"transfer, headed by the panel layer", "transferButton", "Transfer failed: Not enough commission",
            "Transfer failed: Not enough commission"},
        {"transfer, bare", "transferButton", "panel down", "Transfer failed: panel down"},
        {"withdrawal, headed by the panel layer", "withdrawButton", "The withdrawal application failed: Account closed",
            "The withdrawal application failed: Account closed"},
        {"withdrawal, bare", "withdrawButton", "panel down", "The withdrawal application failed: panel down"},
    };
    for (const Case& c : cases) {
        world.failure = QString();
        open();
        pressInDetails(c.button);
        // Set only after the dialog is open, and cleared before each opening, so that nothing but
        // the confirmed request can run into it.
        world.failure = QString::fromUtf8(c.failure);
        // The type of the dialog on top tells which form to fill in; top() gives null when the top
        // is not of the type asked for.
        if (auto* transfer = host->top<TransferDialog>()) {
            transfer->findChild<QLineEdit*>(QStringLiteral("transferAmount"))->setText(QStringLiteral("5"));
            QTest::mouseClick(transfer->findChild<QPushButton*>(QStringLiteral("transferConfirm")), Qt::LeftButton);
        } else {
            auto* withdraw = host->top<WithdrawDialog>();
            ASSERT_NE(withdraw, nullptr) << c.name;
            withdraw->findChild<QLineEdit*>(QStringLiteral("withdrawAccount"))->setText(QStringLiteral("me"));
            QTest::mouseClick(withdraw->findChild<QPushButton*>(QStringLiteral("withdrawConfirm")), Qt::LeftButton);
        }
        settleAccount();
        EXPECT_EQ(host->snack(), QString::fromUtf8(c.snack)) << c.name;
    }
}

// Reading the withdrawal configuration shows a progress dialog that closes when it is read,
// whether it was read or failed.
TEST_F(AccountPageTest, TheWithdrawalConfigurationIsReadUnderAProgressDialog)
{
    // Looks for the progress dialog by its text among the labels under the navigator. Only a
    // visible label counts, so one that is hidden but still in the widget tree is not taken for an
    // open dialog.
    const auto progressShown = [this] {
        for (const QLabel* label : host->navigator.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == QStringLiteral("Get withdraw config...")) {
                return true;
            }
        }
        return false;
    };
    for (const bool fails : {false, true}) {
        world.failMethods = fails;
        // The hold must be on before the button is pressed; otherwise the read could be over, and
        // the progress dialog gone, before the test looks.
        world.holdMethods = true;
        open();
        pressInDetails("withdrawButton");
        QTRY_VERIFY(progressShown());
        EXPECT_EQ(host->top<WithdrawDialog>(), nullptr);
        world.holdMethods = false;
        QTRY_VERIFY(!progressShown());
        if (fails) {
            // A failed read ends in a snack with the reason, and no withdrawal dialog may follow
            // the progress dialog.
            EXPECT_EQ(host->snack(), QStringLiteral("Failed to get withdraw config: no withdrawal configuration"));
            EXPECT_EQ(host->top<WithdrawDialog>(), nullptr);
        } else {
            QTRY_VERIFY(host->top<WithdrawDialog>() != nullptr);
            host->top<WithdrawDialog>()->close();
        }
    }
}

TEST_F(AccountPageTest, NoWithdrawalMethodsMeanNoDialog)
{
    // An empty list is not a failed read: the configuration arrives, offers no way to pay out, and
    // the page says so instead of opening a dialog with nothing to choose from.
    world.methods.clear();
    open();
    pressInDetails("withdrawButton");
    EXPECT_EQ(host->top<WithdrawDialog>(), nullptr);
    EXPECT_EQ(host->snack(), QStringLiteral("Disable withdraw"));
}

TEST_F(AccountPageTest, GiftCardBlankSuccessAndFailure)
{
    // The gift card box exists only when the configuration has exchange on.
    world.remote.exchange = 1;
    open();
    auto* gift = page->findChild<GiftCardBox*>();
    ASSERT_NE(gift, nullptr);
    QTest::mouseClick(gift->findChild<QWidget*>(QStringLiteral("giftCardHeader")), Qt::LeftButton);
    auto* code = gift->findChild<QLineEdit*>(QStringLiteral("giftCardCode"));
    auto* redeem = gift->findChild<QPushButton*>(QStringLiteral("redeemButton"));
    ASSERT_TRUE(code->isVisible());

    // Blanks alone are no code, so the box asks for one and the world sees no request.
    code->setText(QStringLiteral("   "));
    QTest::mouseClick(redeem, Qt::LeftButton);
    EXPECT_EQ(host->snack(), QStringLiteral("Please input the gift card code"));
    EXPECT_TRUE(world.giftCards.isEmpty());

    world.failure = QStringLiteral("Gift card used");
    code->setText(QStringLiteral(" GIFT1 "));
    QTest::mouseClick(redeem, Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(host->snack(), QStringLiteral("Gift card used"));
    // After a failure the field keeps the code exactly as it was typed, blanks included, although
    // it was sent trimmed. The next click can therefore send it again without new typing.
    EXPECT_EQ(code->text(), QStringLiteral(" GIFT1 "));
    EXPECT_EQ(world.payments, 0);

    world.failure.clear();
    const int fetchesBefore = world.userFetches;
    QTest::mouseClick(redeem, Qt::LeftButton);
    settleAccount();
    // The log holds both attempts, the refused one too, each trimmed to GIFT1. The payment count
    // rises only with the redemption that succeeded.
    EXPECT_EQ(world.giftCards, (QStringList{QStringLiteral("GIFT1"), QStringLiteral("GIFT1")}));
    EXPECT_EQ(host->snack(), QStringLiteral("Redeem gift card successfully"));
    EXPECT_EQ(world.payments, 1);
    EXPECT_GT(world.userFetches, fetchesBefore);
    // The support card came back after the refetch; the page still lays itself out.
    host->navigator.resize(700, 640);
    settleAccount();
    QList<CommonCard*> cards = page->findChildren<CommonCard*>();
    // findChildren() also returns hidden cards, so these are dropped before counting.
    cards.removeIf([](const CommonCard* card) { return !card->isVisible(); });
    EXPECT_EQ(cards.size(), 3) << "the user, support and sign-out cards";
}

// A redemption in flight shows a progress circle in place of the button's text.
TEST_F(AccountPageTest, GiftCardShowsProgressWhileBusy)
{
    world.remote.exchange = 1;
    open();
    auto* gift = page->findChild<GiftCardBox*>();
    ASSERT_NE(gift, nullptr);
    QTest::mouseClick(gift->findChild<QWidget*>(QStringLiteral("giftCardHeader")), Qt::LeftButton);
    auto* redeem = gift->findChild<QPushButton*>(QStringLiteral("redeemButton"));
    auto* spinner = gift->findChild<QWidget*>(QStringLiteral("redeemSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());
    gift->findChild<QLineEdit*>(QStringLiteral("giftCardCode"))->setText(QStringLiteral("GIFT1"));
    // Switched on only now, so that the page's opening was answered as usual and the redemption
    // alone is held.
    world.holdAnswers = true;
    QTest::mouseClick(redeem, Qt::LeftButton);
    QTRY_VERIFY(spinner->isVisible());
    EXPECT_FALSE(redeem->isEnabled());
    // The text has to be emptied along with showing the circle, as the two share the place on the
    // button.
    EXPECT_TRUE(redeem->text().isEmpty());
    world.holdAnswers = false;
    QTRY_COMPARE(host->snack(), QStringLiteral("Redeem gift card successfully"));
}

TEST_F(AccountPageTest, LogoutAsksFirst)
{
    open();
    // This is the user's answer to the confirmation. A no must leave the steps empty; the same
    // click with a yes logs out.
    world.services.answer = false;
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("logoutButton")), Qt::LeftButton);
    settleAccount();
    EXPECT_TRUE(world.steps.isEmpty());
    world.services.answer = true;
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("logoutButton")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(world.steps, QStringList{QStringLiteral("logout")});
    // Both clicks ask, and index 0 is the question that was declined. value() gives a default
    // instead of failing on an empty list, so a question that was never asked shows as a mismatch.
    EXPECT_EQ(world.services.questions.value(0), QStringLiteral("Logout | Are you sure you want to log out?"));
    EXPECT_EQ(world.services.confirmTexts.value(0), QStringLiteral("Yes"));
    EXPECT_EQ(world.services.looks.value(0), ScreenServices::ConfirmLook::warning);
}

// Each test builds its own page and host as locals, while the world belongs to the fixture and so
// outlives them.
struct ChangePasswordTest : ::testing::Test {
    AccountWorld world;

    // Types the three fields, presses confirm and lets the work settle. While the world holds its
    // answers it returns with the change still pending, which the progress test relies on.
    void fill(ChangePasswordPage& page, const QString& current, const QString& next, const QString& confirmation)
    {
        page.findChild<QLineEdit*>(QStringLiteral("currentPasswordField"))->setText(current);
        page.findChild<QLineEdit*>(QStringLiteral("newPasswordField"))->setText(next);
        page.findChild<QLineEdit*>(QStringLiteral("confirmPasswordField"))->setText(confirmation);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("confirmModifyButton")), Qt::LeftButton);
        settleAccount();
    }
};

TEST_F(ChangePasswordTest, MessagesStayUnderTheFieldsAndNothingIsSent)
{
    auto* page = new ChangePasswordPage(world.context);
    AccountHost host(page);
    // Breaks all three rules with one click: no current password, a new one of five characters
    // where six are needed, and a confirmation that differs in its last digit. The messages must
    // all show together, not just the first.
    fill(*page, QString(), QStringLiteral("12345"), QStringLiteral("12346"));
    EXPECT_EQ(textOf(page, QStringLiteral("currentPasswordMessage")),
        QStringLiteral("Please input the current password"));
    EXPECT_EQ(textOf(page, QStringLiteral("newPasswordMessage")),
        QStringLiteral("Password length cannot be less than 6"));
    EXPECT_EQ(textOf(page, QStringLiteral("confirmPasswordMessage")),
        QStringLiteral("Two input passwords do not match"));
    EXPECT_TRUE(world.passwordChanges.isEmpty());
}

TEST_F(ChangePasswordTest, AChangeForgetsTheKeptPasswordThenSignsOut)
{
    auto* page = new ChangePasswordPage(world.context);
    AccountHost host(page);
    fill(*page, QStringLiteral("old secret"), QStringLiteral("new secret"), QStringLiteral("new secret"));
    ASSERT_EQ(world.passwordChanges.size(), 1);
    EXPECT_EQ(world.passwordChanges[0], std::pair(QStringLiteral("old secret"), QStringLiteral("new secret")));
    // The whole list is compared, so the order counts: the panel accepts the change first, then
    // the stored password is cleared, and the sign-out comes last.
    EXPECT_EQ(world.steps,
        (QStringList{QStringLiteral("changePassword"), QStringLiteral("forgetStoredPassword"),
            QStringLiteral("logout")}));
    EXPECT_EQ(host.snack(), QStringLiteral("Password changed successfully, please log in again"));
}

// The password has changed on the panel: a secret store that cannot clear the kept one must not
// leave the user signed in with the old password remembered.
TEST_F(ChangePasswordTest, AKeptPasswordThatCannotBeClearedStillSignsOut)
{
    world.failForget = true;
    auto* page = new ChangePasswordPage(world.context);
    AccountHost host(page);
    fill(*page, QStringLiteral("old secret"), QStringLiteral("new secret"), QStringLiteral("new secret"));
    // The same steps as for a store that works: the attempt to clear is logged although it fails,
    // and the sign-out still follows.
    EXPECT_EQ(world.steps,
        (QStringList{QStringLiteral("changePassword"), QStringLiteral("forgetStoredPassword"),
            QStringLiteral("logout")}));
    EXPECT_EQ(host.snack(), QStringLiteral("Password changed successfully, please log in again"));
}

TEST_F(ChangePasswordTest, ShowsProgressWhileTheChangeIsSent)
{
    auto* page = new ChangePasswordPage(world.context);
    AccountHost host(page);
    auto* confirm = page->findChild<QPushButton*>(QStringLiteral("confirmModifyButton"));
    auto* spinner = confirm->findChild<ProgressSpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());
    // Must be set before fill(), which presses the button itself; without the hold the change
    // would be answered by the time fill() returns.
    world.holdAnswers = true;
    fill(*page, QStringLiteral("old secret"), QStringLiteral("new secret"), QStringLiteral("new secret"));
    QTRY_VERIFY(spinner->isVisible());
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(confirm->text().isEmpty());
    world.holdAnswers = false;
    // Waiting for the button to be enabled again marks the end of the request; the circle and the
    // text must have changed back with it.
    QTRY_VERIFY(confirm->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(confirm->text(), QStringLiteral("Confirm modify"));
}

TEST_F(ChangePasswordTest, AFailureKeepsTheFieldsAndTheStoredPassword)
{
    world.failure = QStringLiteral("Old password is wrong");
    auto* page = new ChangePasswordPage(world.context);
    AccountHost host(page);
    fill(*page, QStringLiteral("old secret"), QStringLiteral("new secret"), QStringLiteral("new secret"));
    EXPECT_EQ(host.snack(), QStringLiteral("Old password is wrong"));
    // Neither the clearing of the stored password nor the sign-out may run when the panel refuses
    // the change, so the user stays signed in and can correct the fields.
    EXPECT_TRUE(world.steps.isEmpty());
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("newPasswordField"))->text(), QStringLiteral("new secret"));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("confirmModifyButton"))->isEnabled());
}

// The two entries of a pair stand side by side while their titles fit their halves of the row
// whole; in a narrow window or a long language they stand one above the other, so no title is
// broken inside a word (the Russian "official website" at 380 pixels).
TEST(AccountPagePairsTest, ATitleIsNeverBrokenInsideAWord)
{
    // The width is that of the window. At 380 pixels the website and the group share a row in
    // English and Persian but not in Russian, which needs a wider window such as 900.
    const struct {
        const char* locale;
        int width;
        bool websiteBesideGroup;
    } cases[] = {{"ru", 380, false}, {"ru", 900, true}, {"en", 900, true}, {"en", 380, true}, {"fa", 380, true}};
    for (const auto& c : cases) {
        // A fresh world and page in each round, so that no layout or setting carries over from one
        // language or width to the next.
        AccountWorld world;
        world.remote.hostSource = QStringLiteral("https://example.org");
        world.remote.customer = QStringLiteral("https://example.org/group");
        world.remote.trafficDetails = 1;
        world.present = {AccountEntry::orders};
        // Loaded before the page is built, so that its titles and their measures are those of this
        // language from the start.
        AppLocalizations::load(LocaleRecord{QLatin1String(c.locale), std::nullopt, std::nullopt});
        auto* page = new AccountPage(world.context);
        AccountHost host(page, {c.width, 700});
        settleAccount();
        QCoreApplication::processEvents();
        for (const auto& [one, two] :
            {std::pair{"ordersEntry", "trafficDetailEntry"}, std::pair{"officialWebsiteEntry", "joinGroupEntry"}}) {
            auto* first = page->findChild<ListItem*>(QLatin1String(one));
            auto* second = page->findChild<ListItem*>(QLatin1String(two));
            ASSERT_NE(first, nullptr) << c.locale << " " << one;
            ASSERT_NE(second, nullptr) << c.locale << " " << two;
            if (QLatin1String(one) == QLatin1String("officialWebsiteEntry")) {
                // Equal tops mean one row; stacked entries have different ones. Only the website
                // pair has an expected placement, while the orders pair is checked just for
                // unbroken words.
                const bool beside = first->geometry().top() == second->geometry().top();
                EXPECT_EQ(beside, c.websiteBesideGroup) << c.locale << " " << c.width;
            }
            for (ListItem* row : {first, second}) {
                QWidget* title = row->titleWidget();
                const QFontMetrics metrics(title->font());
                // A title may wrap at its blanks but not within a word, so each word by itself,
                // measured in the title's own font, has to fit the width the title was given.
                for (const QString& word : row->title().split(u' ', Qt::SkipEmptyParts)) {
                    EXPECT_LE(metrics.horizontalAdvance(word), title->width())
                        << c.locale << " " << c.width << ": " << word.toStdString();
                }
            }
        }
    }
    // The loaded language is shared by the whole process and would otherwise stay Persian from the
    // last case, while the other tests compare English texts.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

}  // namespace
}  // namespace veskar
