/*
 * Walks through a purchase in the running application, clicking real widgets against a development
 * panel process of its own. The account starts without a plan; the test picks one, applies a
 * coupon, pays by QR code and waits for the subscription to become active, then places a second
 * order and cancels it from the list. Steps are tied together by polling: waitUntil() repeats a
 * lookup until the next page or widget is there, and the pointer it leaves behind is used for the
 * next click. The panel's control routes play the payer and count the subscription downloads.
 */
#include "app/Application.h"
#include "app/HomePages.h"
#include "app/RouteNames.h"
#include "fakes/FakeSecretStore.h"
#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentPage.h"
#include "pages/orders/PaymentWaitDialog.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/plans/PlanListPage.h"
#include "panel/SubscribeInfoNotifier.h"
#include "support/SignedInApplication.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using test::DevPanelProcess;

// Clicks the middle of the widget. A null pointer is recorded as a failure and not followed, but
// the assertion leaves only this helper: the calling test goes on to its next line.
void press(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Finds the first visible descendant of the type, or null if there is none yet, which lets
// waitUntil() poll it. Pages covered by others can stay in the widget tree, so a plain findChild()
// might return a hidden one. An empty name matches any object name.
template<class T> T* shown(QWidget* root, const QString& name = {})
{
    for (T* child : root->findChildren<T*>(name)) {
        if (child->isVisible()) {
            return child;
        }
    }
    return nullptr;
}

qint64 subscriptionDownloads(DevPanelProcess& panel)
{
    const Json state = panel.control(QStringLiteral("/control/state"));
    // The counter may be absent before the first download; that reads as 0.
    const Json* count = json::field(state.at("endpoints"), "subscribe");
    return count ? count->get<qint64>() : 0;
}

TEST(BuyEndToEnd, APlanIsChosenPaidByQrCodeAndActiveAndASecondOrderIsCancelled)
{
    DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    // Without a plan at the start, finding plan 2 later can only come from this purchase.
    panel.control(QStringLiteral("/control/account"), Json{{"state", "no_plan"}});

    // The folder, the secrets and the panel are declared before the application, so they outlive
    // it.
    QTemporaryDir home;
    FakeSecretStore secrets;
    Application app(test::panelAppOptions(panel, home.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    // Watching begins before start(), so the signal cannot be missed. The task is kept in a
    // variable while the spy tells when start-up is done.
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(1100, 820);
    ASSERT_TRUE(test::reachesSignIn(app));
    ASSERT_TRUE(test::signsIn(app, panel));
    HomePage* homePage = app.homePage();
    ASSERT_NE(homePage, nullptr);

    // The plans page from the navigation.
    QWidget* entry = nullptr;
    // The lambda assigns and tests in one go: it stays false while the lookup gives null, and
    // entry is set once it succeeds.
    ASSERT_TRUE(
        waitUntil([&] { return (entry = shown<QWidget>(homePage, QStringLiteral("navDestination_plans"))); }, 10000));
    press(entry);
    PlanListPage* plans = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (plans = qobject_cast<PlanListPage*>(homePage->pageView()->currentPage())); }, 10000));
    PlanCard* standard = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (standard = plans->findChild<PlanCard*>(QStringLiteral("planCard2"))); }, 20000));
    press(standard->findChild<QPushButton*>(QStringLiteral("buyButton")));
    PlanDetailPage* detail = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (detail = shown<PlanDetailPage>(app.window())); }, 20000));
    ASSERT_EQ(detail->selected(), 0);  // the monthly price

    // A seeded coupon, then the order.
    detail->findChild<QLineEdit*>(QStringLiteral("couponField"))->setText(QStringLiteral("WELCOME10"));
    press(detail->findChild<QPushButton*>(QStringLiteral("checkCouponButton")));
    ASSERT_TRUE(
        waitUntil([&] { return detail->findChild<QWidget*>(QStringLiteral("couponBox"))->isVisible(); }, 20000));
    // Prices are in hundredths: 1800 less the coupon's 1000 leaves 800, shown as ¥8.00. The
    // payment page is checked against the same numbers below.
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("amountToPayValue"))->text(), QStringLiteral("¥8.00"));
    press(detail->findChild<QPushButton*>(QStringLiteral("buyNowButton")));
    PaymentPage* payment = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (payment = shown<PaymentPage>(app.window())); }, 20000));
    // Copied now, because the payment page is gone by the time the order is settled.
    const QString tradeNo = payment->inputs().tradeNo;
    EXPECT_EQ(payment->inputs().couponCode, QStringLiteral("WELCOME10"));
    EXPECT_EQ(payment->inputs().originalPrice, 1800);
    EXPECT_EQ(payment->inputs().amountDue, 800);

    // Paid by QR code: the panel marks it paid, and "I have paid" finds it so.
    QWidget* method = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (method = shown<QWidget>(payment, QStringLiteral("method1"))); }, 20000));
    // The method's own picture, which the development panel serves, takes the generic icon's place.
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(payment, QStringLiteral("methodPicture")) != nullptr; }, 20000));
    // Looked up again after the picture has arrived, in case the entry was rebuilt and the earlier
    // pointer is out of date.
    method = shown<QWidget>(payment, QStringLiteral("method1"));
    EXPECT_NE(method->findChild<QLabel*>(QStringLiteral("methodPicture")), nullptr);
    press(method);
    press(payment->findChild<QPushButton*>(QStringLiteral("payButton")));
    PaymentWaitDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = app.window()->findChild<PaymentWaitDialog*>(QStringLiteral("qrPaymentDialog"))); },
        20000));
    EXPECT_TRUE(dialog->hasQrCode());
    EXPECT_TRUE(app.window()->grab().save(
        QDir(QStringLiteral(VESKAR_BUY_E2E_SCREENSHOTS)).filePath(QStringLiteral("qr-payment.png"))));
    // The order is marked paid before the button is pressed, so the check that the press starts
    // finds it settled. The download count is taken in between, as the baseline for the refresh.
    panel.control(QStringLiteral("/control/order"), Json{{"trade_no", tradeNo.toStdString()}, {"outcome", "paid"}});
    const qint64 downloadsBefore = subscriptionDownloads(panel);
    QSignalSpy refreshed(homePage, &HomePage::paymentRefreshFinished);
    press(dialog->findChild<QPushButton*>(QStringLiteral("iHavePaidButton")));
    ASSERT_TRUE(
        waitUntil([&] { return !shown<PaymentPage>(app.window()) && !shown<PlanDetailPage>(app.window()); }, 20000));
    // wait() only notices a signal sent while it runs. If the refresh ended during the wait for
    // the pages to close, count() still finds it.
    ASSERT_TRUE(refreshed.wait(30000) || refreshed.count() > 0);
    ASSERT_TRUE(waitUntil(
        [&] { return app.subscribeInfo().value() && app.subscribeInfo().value()->planIdOrZero() == 2; }, 20000));
    EXPECT_GT(app.subscribeInfo().value()->transferEnable, 0);
    // Holding the new plan is not enough: the refresh must also have downloaded the subscription
    // again.
    EXPECT_GT(subscriptionDownloads(panel), downloadsBefore);

    // A second order, cancelled from the order list.
    auto openingPlan = push(app.routes(), RouteNames::planDetail, 1);
    ASSERT_TRUE(waitUntil([&] { return (detail = shown<PlanDetailPage>(app.window())); }, 20000));
    press(detail->findChild<QPushButton*>(QStringLiteral("buyNowButton")));
    ASSERT_TRUE(waitUntil([&] { return (payment = shown<PaymentPage>(app.window())); }, 20000));
    // The number is read before the page is popped. It names the card to look for in the order
    // list.
    const QString second = payment->inputs().tradeNo;
    Navigator::rootOf(payment)->maybePop();
    // Lets the closing animation finish at once, so the order list is not pushed onto a navigator
    // still in transition.
    Navigator::rootOf(homePage)->finishTransitions();
    auto listingOrders = push(app.routes(), RouteNames::orders);
    QWidget* card = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (card = shown<QWidget>(app.window(), QStringLiteral("order_") + second)); }, 20000));
    press(card->findChild<QPushButton*>(QStringLiteral("orderCancel")));
    ASSERT_TRUE(waitUntil(
        [&] {
            // Finds the card anew on each poll, as the list may rebuild it. The card must still be
            // there without its cancel button; a card that is briefly missing does not count as
            // cancelled.
            QWidget* again = shown<QWidget>(app.window(), QStringLiteral("order_") + second);
            return again && !again->findChild<QPushButton*>(QStringLiteral("orderCancel"));
        },
        20000));
}

}  // namespace
}  // namespace veskar
