/*
 * Walks through buying a plan, from the list through the detail, pending order and payment to the
 * order list, and saves a picture at each stop. One PlansWorld feeds all the screens, and its
 * fields are refilled between stops. Since the answers arrive asynchronously, each picture waits
 * for a widget that appears only with the data. The whole walk runs once for each pairing of
 * brightness and width.
 */
#include "PlansWorld.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentPage.h"
#include "pages/orders/PaymentWaitDialog.h"
#include "pages/plans/PendingOrderDialog.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/plans/PlanListPage.h"
#include "widgets/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/QtWaits.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the buying and paying screens for a look: light and dark, wide and narrow. Each
// must show more than a few colours (an empty picture means the screen drew nothing).
QString buyShotPath(const QString& name)
{
    // The folder comes from the build as a string literal. It has to exist already, because saving
    // an image does not create folders.
    return QDir(QStringLiteral(VESKAR_PLANS_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Looks at every third pixel in both directions, which for 900 by 820 means 82200 reads instead of
// 738000 and is plenty to tell a drawn screen from an empty one.
int buyShotColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

void shoot(QWidget& widget, const QString& name)
{
    // processEvents does not deliver deferred deletions, so they are sent by hand; otherwise
    // widgets already replaced could still show in the picture. Several rounds are run because
    // handling one event can post the next.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Brings running transitions to their end, so that no page is caught halfway, then lets the
    // resulting events run before the grab.
    if (auto* navigator = qobject_cast<Navigator*>(&widget)) {
        navigator->finishTransitions();
        QCoreApplication::processEvents();
    }
    const QImage image = widget.grab().toImage();
    EXPECT_GT(buyShotColours(image), 8) << name.toStdString();
    EXPECT_TRUE(image.save(buyShotPath(name))) << name.toStdString();
}

QList<Plan> samplePlans()
{
    QList<Plan> plans;
    for (int i = 1; i <= 4; ++i) {
        Plan p;
        p.id = i;
        p.name = QStringList{QStringLiteral("Starter"), QStringLiteral("Standard"), QStringLiteral("Travel pack"),
            QStringLiteral("Family")}[i - 1];
        // Plan 3 has no traffic figure and plan 2 no device limit, so the pictures include cards
        // with a value missing. Plan 3 is also the one sold once instead of by month and year.
        p.transferEnable = i == 3 ? std::optional<qint64>() : std::optional<qint64>(i * 100);
        p.deviceLimit = i == 2 ? std::optional<qint64>() : std::optional<qint64>(i + 1);
        if (i == 3) {
            p.prices.onetimePrice = 6800;
        } else {
            p.prices.monthPrice = 990 * i;
            p.prices.yearPrice = 9900 * i;
        }
        // Covers the kinds of description: plan 1 has a JSON list, shown as features, plan 2 has
        // HTML with a list and a link, and plans 3 and 4 have none.
        if (i == 1) {
            p.content = QStringLiteral(
                R"([{"feature":"All regions","support":true},{"feature":"Streaming","support":true},{"feature":"Dedicated line","support":false}])");
        } else if (i == 2) {
            p.content = QStringLiteral("<p>Fast nodes in <strong>12 regions</strong>.</p><ul><li>4K streaming</li><li>"
                                       "<a href=\"https://example.org/terms\">Terms</a></li></ul>");
        }
        plans.append(p);
    }
    return plans;
}

struct BuyShot {
    const char* name;
    Brightness brightness;
    int width;
};

class BuyScreenshotsTest : public ::testing::TestWithParam<BuyShot> { };

TEST_P(BuyScreenshotsTest, PlansAndPayment)
{
    const BuyShot shot = GetParam();
    ScopedTheme theme(Theme::make(kPurpleSeed, shot.brightness));
    const QString tag = QLatin1String(shot.name);
    PlansWorld world;
    world.plans = samplePlans();
    SubscribeInfo info = SubscribeInfo::empty();
    info.planId = 2;
    // The clock gives milliseconds and expiredAt is in seconds, hence the division; the expiry is
    // one day ahead.
    info.expiredAt = world.clock.nowMs() / 1000 + 86400;
    info.transferEnable = qint64(100) << 30;
    // 90 of 100 GB is past the eighty percent limit, so plan 2, which is renewable and has a reset
    // price below, can offer its reset package.
    info.d = qint64(90) << 30;
    world.subscription = info;
    {
        // The block destroys the list before the detail page opens on the same context.
        PlanListPage list(world.context);
        list.resize(shot.width, 820);
        list.show();
        // Card 4 belongs to the last sample plan, so once it exists the answer has arrived and the
        // list is filled.
        QTRY_VERIFY(list.findChild<QWidget*>(QStringLiteral("planCard4")) != nullptr);
        shoot(list, QStringLiteral("plans-") + tag);
    }
    Navigator navigator;
    navigator.resize(shot.width, 820);
    auto* home = new QWidget;
    navigator.setRootPage(home);
    navigator.show();
    PlanDetail detail;
    detail.id = 2;
    detail.name = QStringLiteral("Standard");
    detail.renew = 1;
    detail.transferEnable = 100;
    detail.prices.monthPrice = 1980;
    detail.prices.quarterPrice = 5400;
    detail.prices.yearPrice = 19800;
    detail.prices.resetPrice = 990;
    world.coupon = Coupon{QStringLiteral("HALF"), QStringLiteral("Half price"), 2, 50};
    auto* page = PlanDetailPage::open(home, world.context, detail);
    ASSERT_NE(page, nullptr);
    // The count runs over the whole world, the list page above included, so the two pages together
    // must have asked once.
    QTRY_COMPARE(world.subscriptionFetches, 1);
    page->findChild<QLineEdit*>(QStringLiteral("couponField"))->setText(QStringLiteral("HALF"));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("checkCouponButton")), Qt::LeftButton);
    QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("couponBox"))->isVisible());
    shoot(navigator, QStringLiteral("plan-detail-") + tag);

    Order pending;
    pending.tradeNo = QStringLiteral("2026121500000042");
    pending.planId = 2;
    pending.period = QStringLiteral("quarter_price");
    // By the rules for pending amounts these give 1500 as the original price and 1050 to pay.
    pending.totalAmount = 1000;
    pending.discountAmount = 200;
    pending.balanceAmount = 300;
    pending.handlingAmount = 50;
    pending.createdAt = 1'765'800'000;
    pending.plan.name = QStringLiteral("Standard");
    world.orders.orders = {pending};
    // With no detail to answer, the dialog has only the order itself to draw from.
    world.orders.detail.reset();
    auto* dialog = PendingOrderDialog::open(page, world.orders.context, 2);
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->findChild<QWidget*>(QStringLiteral("pendingRows")) != nullptr);
    shoot(navigator, QStringLiteral("pending-order-") + tag);
    // The dialog has to go before the payment page opens, or it could still cover the later
    // pictures.
    if (Route* route = Route::of(dialog)) {
        route->close();
    }

    PaymentMethod card;
    card.id = 1;
    card.name = QStringLiteral("Alipay");
    // One method charges a percentage and the other a fixed fee, so both forms of the fee appear
    // in the picture.
    card.handlingFeePercent = QStringLiteral("0.6");
    PaymentMethod crypto;
    crypto.id = 2;
    crypto.name = QStringLiteral("USDT");
    crypto.handlingFeeFixed = QStringLiteral("100");
    world.orders.methods = {card, crypto};
    world.orders.detail = OrderDetail{};
    // Matches the half-price coupon: 5940 less 2970 leaves 2970, so the total and the discount are
    // equal.
    world.orders.detail->totalAmount = 2970;
    world.orders.detail->discountAmount = 2970;
    // The result has to be ready before the pay button is clicked; with this one the click leads
    // to the PaymentWaitDialog awaited below.
    world.orders.answer = PaymentResult{0, QStringLiteral("https://pay.example/qr/2026121500000042")};
    auto* payment =
        PaymentPage::open(home, world.orders.context, {pending.tradeNo, QStringLiteral("HALF"), 5940, 2970});
    ASSERT_NE(payment, nullptr);
    QTRY_VERIFY(payment->findChild<QWidget*>(QStringLiteral("method1")) != nullptr);
    payment->chooseMethod(1);
    shoot(navigator, QStringLiteral("payment-") + tag);
    QTest::mouseClick(payment->findChild<QPushButton*>(QStringLiteral("payButton")), Qt::LeftButton);
    QTRY_VERIFY(navigator.findChild<PaymentWaitDialog*>() != nullptr);
    shoot(navigator, QStringLiteral("qr-payment-") + tag);

    Order done = pending;
    // Copied from the pending order, so what makes it a finished one must be overwritten: its own
    // number, status 3 and a payment time, 600 seconds after its creation.
    done.tradeNo = QStringLiteral("2026120110000001");
    done.status = 3;
    done.period = QStringLiteral("month_price");
    done.paidAt = 1'765'800'600;
    world.orders.orders = {pending, done};
    // A second navigator, because the first still holds the payment page and the dialog above it.
    Navigator sheetHost;
    sheetHost.resize(shot.width, 820);
    auto* base = new QWidget;
    sheetHost.setRootPage(base);
    sheetHost.show();
    ASSERT_NE(OrderListPage::open(base, world.orders.context), nullptr);
    QTRY_VERIFY(sheetHost.findChild<QWidget*>(QStringLiteral("order_2026120110000001")) != nullptr);
    shoot(sheetHost, QStringLiteral("orders-") + tag);
}

// The widths lie on either side of the 600 pixel split, so both column layouts are drawn.
INSTANTIATE_TEST_SUITE_P(Shots, BuyScreenshotsTest,
    ::testing::Values(BuyShot{"light-wide", Brightness::light, 900}, BuyShot{"dark-wide", Brightness::dark, 900},
        BuyShot{"light-narrow", Brightness::light, 420}, BuyShot{"dark-narrow", Brightness::dark, 420}),
    [](const ::testing::TestParamInfo<BuyShot>& shot) {
        std::string name = shot.param.name;
        // GoogleTest allows no hyphen in a parameter's name. The first one found is replaced, so
        // each name in the table needs exactly one.
        name[name.find('-')] = '_';
        return name;
    });

}  // namespace
}  // namespace veskar
