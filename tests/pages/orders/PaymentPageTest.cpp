/*
 * Drives the payment page and the order list with clicks inside a Navigator, while OrdersWorld
 * answers for the panel, and checks both what is shown and what the world recorded. A typical
 * payment test fills the world, opens a PaymentWindow, pays with the first method and then looks
 * at the dialog or the counters. Answers arrive through coroutines and cards are rebuilt, so tests
 * wait with the QTRY macros, deliver deferred deletes themselves and look widgets up again by
 * name. The world is declared before the window that uses its context, so it is destroyed after
 * it.
 */
#include "pages/orders/PaymentPage.h"
#include "OrdersWorld.h"
#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentWaitDialog.h"
#include "pages/shared/AmountRows.h"
#include "support/QtPrinting.h"
#include "widgets/IconView.h"
#include "widgets/Route.h"
#include "widgets/TooltipText.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include "support/QtWaits.h"
#include "support/TextDirection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>

namespace veskar {
namespace {

PaymentMethod feeMethod(qint64 id, const char* percent, const char* fixed)
{
    PaymentMethod m;
    m.id = id;
    m.name = QStringLiteral("Card");
    m.handlingFeePercent = QString::fromLatin1(percent);
    m.handlingFeeFixed = QString::fromLatin1(fixed);
    return m;
}

/// A window with a navigator whose first page opens the payment page.
struct PaymentWindow {
    // Opens the page and ends its transition, so a test starts with the page at rest. The methods
    // may not have arrived yet, which is why tests wait for their cards.
    explicit PaymentWindow(OrdersWorld& world,
        OrdersRules::PaymentInputs inputs = {QStringLiteral("T1"), std::nullopt, 1990, 1990})
    {
        navigator.resize(800, 700);
        navigator.setRootPage(home);
        navigator.show();
        page = PaymentPage::open(home, world.context, inputs);
        navigator.finishTransitions();
    }
    // Searches everything below the navigator, so it finds dialogs as well as the page's own
    // widgets, and gives null when there is no match.
    template<class T> T* find(const QString& name) const { return navigator.findChild<T*>(name); }
    // processEvents() does not deliver deferred deletes, so they are sent by hand first; otherwise
    // replaced cards would stay and a lookup by name could return an old one. Transitions come
    // last because handling the events can open or close a route.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        navigator.finishTransitions();
    }

    Navigator navigator;
    QWidget* home = new QWidget;
    QPointer<PaymentPage> page;
};

// A missing widget fails the test but returns only from here, so the caller carries on after it.
void tap(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

/// Once the methods are there, chooses the first and presses Pay now.
void payWithFirstMethod(PaymentWindow& window)
{
    // Laid out: a tap lands on the card as it shows.
    QTRY_VERIFY(window.find<QWidget>(QStringLiteral("method1")) != nullptr &&
        !window.find<QWidget>(QStringLiteral("method1"))->rect().isEmpty());
    // The name holds the method's id, so the world needs a method with id 1. Choosing it rebuilds
    // the cards, hence the settle() before the button is looked up.
    tap(window.find<QWidget>(QStringLiteral("method1")));
    window.settle();
    tap(window.find<QPushButton>(QStringLiteral("payButton")));
    window.settle();
}

// The order list as the account area shows it.
OrderListPage* openOrderList(Navigator& navigator, OrdersWorld& world)
{
    // The list is built with the world's context, so callers declare the world first and the
    // navigator is destroyed before it.
    navigator.resize(800, 700);
    auto* list = new OrderListPage(world.context);
    navigator.setRootPage(list);
    navigator.show();
    return list;
}

// The base of 1990 gets 2.5 % (49.75, so 50) plus 100 and makes 2140, even with the detail
// missing. After Retry method 3 is still chosen, but its fees are now 0 % and 10: 1990 + 10 =
// 2000, which the button shows as ¥20.00.
TEST(PaymentPageTest, RetryShowsTheAmountOfTheFeesLoadedAgain)
{
    OrdersWorld world;
    world.methods = {feeMethod(3, "2.5", "100")};
    world.detail.reset();  // the detail fails: the error view with Retry
    PaymentWindow window(world);
    QTRY_VERIFY(window.find<QPushButton>(QStringLiteral("paymentRetry"))->isVisible());
    ASSERT_NE(window.page, nullptr);
    window.page->chooseMethod(3);
    EXPECT_EQ(window.page->amountToPay(), 2140);
    // The panel changed the method's fees; Retry brings them, and the amount follows them.
    world.methods = {feeMethod(3, "0", "10")};
    world.detail = OrderDetail{};
    world.detail->totalAmount = 1990;
    tap(window.find<QPushButton>(QStringLiteral("paymentRetry")));
    QTRY_VERIFY(window.find<QPushButton>(QStringLiteral("payButton"))->isVisible());
    EXPECT_EQ(window.page->amountToPay(), 2000);
    EXPECT_EQ(window.find<QPushButton>(QStringLiteral("payButton"))->text(), QStringLiteral("Pay now ¥20.00"));
}

// Encodes a one-coloured PNG in memory; the buffer writes straight into `file`.
QByteArray pngFile(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return file;
}

// Each method shows its own picture once it is fetched; one that is missing, fails, is no
// picture or is refused keeps the generic icon. Every picture is asked for once, under a cap.
TEST(PaymentPageTest, MethodsShowTheirOwnPictureOrTheGenericIcon)
{
    OrdersWorld world;
    const QUrl wide(QStringLiteral("https://pay.example/wide.png"));
    const QUrl failing(QStringLiteral("https://pay.example/missing.png"));
    const QUrl text(QStringLiteral("https://pay.example/page.html"));
    // `failing` is left out of the files, so the world answers std::nullopt for it; `text` does
    // get an answer, but not one that decodes as a picture.
    world.iconFiles = {{wide, pngFile({96, 48})}, {text, QByteArray("<html>not a picture</html>")}};
    const struct {
        qint64 id;
        std::optional<QUrl> icon;
        bool picture;
    } cases[] = {{1, wide, true}, {2, failing, false}, {3, text, false}, {4, std::nullopt, false}};
    for (const auto& c : cases) {
        PaymentMethod method = feeMethod(c.id, "", "");
        if (c.icon) {
            method.icon = c.icon->toString();
        }
        world.methods.append(method);
    }
    PaymentWindow window(world);
    QTRY_VERIFY(window.find<QWidget>(QStringLiteral("method1")) != nullptr);
    // A card can show up before its picture does, so the test waits for one after the other.
    QTRY_VERIFY(window.find<QWidget>(QStringLiteral("method1"))->findChild<QLabel*>(QStringLiteral("methodPicture")));
    window.settle();
    for (const auto& c : cases) {
        const QWidget* card = window.find<QWidget>(QStringLiteral("method%1").arg(c.id));
        ASSERT_NE(card, nullptr) << c.id;
        const auto* picture = card->findChild<QLabel*>(QStringLiteral("methodPicture"));
        EXPECT_EQ(picture != nullptr, c.picture) << c.id;
        EXPECT_EQ(card->findChild<IconView*>(QStringLiteral("methodIcon")) != nullptr, !c.picture) << c.id;
        if (picture) {
            // Scaled to the icon's box, keeping its proportions.
            const QSize shown = picture->pixmap().deviceIndependentSize().toSize();
            EXPECT_EQ(shown.width(), picture->width()) << c.id;
            EXPECT_EQ(shown.height(), picture->width() / 2) << c.id;
        }
    }
    // Three requests for four methods, in their order: the one without an address asks for
    // nothing.
    EXPECT_EQ(world.iconRequests, (QList<QUrl>{wide, failing, text}));
    for (const qint64 cap : world.iconCaps) {
        EXPECT_LE(cap, 1024 * 1024);
    }
    // Choosing a method rebuilds the cards without fetching again.
    window.page->chooseMethod(2);
    window.settle();
    EXPECT_NE(window.find<QWidget>(QStringLiteral("method1"))->findChild<QLabel*>(QStringLiteral("methodPicture")),
        nullptr);
    EXPECT_EQ(world.iconRequests.size(), 3);
}

// Names from the panel are cut to the page, which keeps the window's width: the amounts and
// the pay button stay in sight whatever a method or a row holds.
TEST(PaymentPageTest, LongOutsideTextsAreCutAndTheWindowKeepsItsWidth)
{
    OrdersWorld world;
    PaymentMethod method = feeMethod(1, "", "");
    // The method's name, the trade number and the coupon code are each 3000 characters long, far
    // wider than the window's 800 pixels.
    method.name = QString(3000, QLatin1Char('M'));
    world.methods = {method};
    const QString longCode(3000, QLatin1Char('C'));
    PaymentWindow window(world, {QString(3000, QLatin1Char('T')), longCode, 1990, 1990});
    QTRY_VERIFY(window.find<QWidget>(QStringLiteral("method1")) != nullptr);
    window.settle();
    // A large minimum size hint would force the window wider, so it is checked apart from the
    // page's own width.
    EXPECT_LE(window.navigator.minimumSizeHint().width(), 800);
    ASSERT_NE(window.page, nullptr);
    EXPECT_LE(window.page->width(), 800);
    for (const char* name : {"method1", "payButton", "tradeNoValue", "couponCodeValue"}) {
        const QWidget* widget = window.find<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        // mapTo() gives the place within the window, so a widget pushed out past the right edge
        // fails even when it is narrow enough itself.
        const QRect inWindow(widget->mapTo(&window.navigator, QPoint(0, 0)), widget->size());
        EXPECT_LE(inWindow.right(), window.navigator.width()) << name;
    }
    const auto* code = window.find<QLabel>(QStringLiteral("couponCodeValue"));
    // U+2026 is the ellipsis that marks a cut text; the full code must stay readable in the
    // tooltip.
    EXPECT_TRUE(code->text().endsWith(QChar(0x2026))) << code->text().size();
    EXPECT_TRUE(code->toolTip().contains(longCode));
}

// An order whose parts sit at the ends of the range shows held amounts, never wrapped ones.
TEST(PaymentPageTest, HostileAmountsAreHeldNotWrapped)
{
    OrdersWorld world;
    world.methods = {feeMethod(1, "", "")};
    // Plain qint64 sums of these values would overflow, for instance the largest total plus the
    // largest handling amount.
    world.detail = OrderDetail{};
    world.detail->totalAmount = std::numeric_limits<qint64>::max();
    world.detail->handlingAmount = std::numeric_limits<qint64>::max();
    world.detail->balanceAmount = std::numeric_limits<qint64>::min();
    PaymentWindow window(world,
        {QStringLiteral("T1"), std::nullopt, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()});
    QTRY_VERIFY(window.find<QLabel>(QStringLiteral("originalPriceValue")) != nullptr);
    window.settle();
    // The expected text comes from the formatter, so the check is about the held value and not
    // about how an amount is written.
    const QString most = DisplayFormat::formatCnyFromCents(std::numeric_limits<qint64>::max());
    EXPECT_EQ(window.find<QLabel>(QStringLiteral("originalPriceValue"))->text(), most);
}

TEST(OrderListPageTest, PullingTheListDownFetchesTheOrdersAgain)
{
    OrdersWorld world;
    Order order;
    order.tradeNo = QStringLiteral("T1");
    world.orders = {order};
    Navigator navigator;
    auto* list = openOrderList(navigator, world);
    QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("order_T1")) != nullptr);
    // One fetch on opening, so that the second one below can be put down to the wheel.
    EXPECT_EQ(world.orderFetches, 1);
    auto* area = list->findChild<QScrollArea*>(QStringLiteral("ordersScroll"));
    ASSERT_NE(area, nullptr);
    // Closed before the wheel turns: the new fetch is counted at once but gets no answer, which
    // keeps the refresh on screen for the checks.
    world.gate.closed = true;
    // An angle delta of 120 is one notch, and a positive one turns the wheel up. The list has not
    // been scrolled and stands at its top, so these notches pull it down.
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
    QTRY_COMPARE(world.orderFetches, 2);
    // While the answer is on its way the orders shown stay, under the small refreshing badge.
    auto* shown = list->findChild<QWidget*>(QStringLiteral("order_T1"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    auto* badge = list->findChild<QWidget*>(QStringLiteral("ordersRefreshing"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    world.gate.open();
    QTRY_VERIFY(!badge->isVisible());
}

// The Persian catalogue ends the time captions in a bare colon: the time does not touch it.
TEST(OrderListPageTest, PersianTimesStandApartFromTheirCaptions)
{
    OrdersWorld world;
    // Comes after the world, whose constructor loads English, and before the list, which takes its
    // captions when it is made.
    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    Order order;
    order.tradeNo = QStringLiteral("T1");
    order.createdAt = 1700000000;
    order.paidAt = 1700000100;
    world.orders = {order};
    Navigator navigator;
    auto* list = openOrderList(navigator, world);
    QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("order_T1")) != nullptr);
    const auto* paid = list->findChild<QLabel*>(QStringLiteral("orderPaidAt"));
    ASSERT_NE(paid, nullptr);
    // The captions are read while Persian is still loaded. English is loaded back before the text
    // checks, so a failure among them does not leave Persian behind for other tests.
    const QString caption = appLocalizations().paidTime();
    const QString tradeCaption = appLocalizations().tradeNo();
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    // The premise of the test: with a caption that does not end in a colon, the next check would
    // prove nothing about the gap.
    ASSERT_TRUE(caption.endsWith(QLatin1Char(':'))) << caption.toStdString();
    EXPECT_TRUE(paid->text().startsWith(caption + QLatin1Char(' '))) << paid->text().toStdString();
    // The trade number too: the caption keeps its colon and a space, and the full-width colon
    // of the other languages does not stick to the number.
    const auto* trade = list->findChild<QWidget*>(QStringLiteral("tradeNoLine"))->findChild<TooltipText*>();
    ASSERT_NE(trade, nullptr);
    EXPECT_TRUE(trade->fullText().startsWith(tradeCaption + QStringLiteral(": "))) << trade->fullText().toStdString();
    EXPECT_FALSE(trade->fullText().contains(QStringLiteral("："))) << trade->fullText().toStdString();
}

// The whole trade-number line copies, not only its icon.
TEST(OrderListPageTest, TheTradeNumberLineCopiesTheNumber)
{
    OrdersWorld world;
    Order order;
    order.tradeNo = QStringLiteral("T20261216");
    order.status = 3;
    world.orders = {order};
    Navigator navigator;
    auto* list = openOrderList(navigator, world);
    QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("tradeNoLine")) != nullptr);
    auto* line = list->findChild<QWidget*>(QStringLiteral("tradeNoLine"));
    // A quarter of the way along the line, so the click lands away from the copy icon, which gets
    // its own click below.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 4, line->height() / 2));
    EXPECT_EQ(world.services.copied, QStringList{QStringLiteral("T20261216")});
    // The icon lies inside the line, yet its click must add one copy and not two, so the whole
    // list is compared.
    tap(line->findChild<QWidget*>(QStringLiteral("copyTradeNo")));
    EXPECT_EQ(world.services.copied, (QStringList{QStringLiteral("T20261216"), QStringLiteral("T20261216")}));
}

TEST(PaymentPageTest, PaidAtOnceTellsTheAccountAndReturnsHome)
{
    OrdersWorld world;
    world.methods = {feeMethod(1, "", "")};
    // Type 0 with the data "1" is an answer that means paid, so no dialog is needed in between.
    world.answer = PaymentResult{0, QStringLiteral("1")};
    PaymentWindow window(world);
    payWithFirstMethod(window);
    QTRY_COMPARE(world.services.snackbars.count(appLocalizations().buySuccess()), 1);
    EXPECT_EQ(world.successes, 1);
    // The world only counts this call and moves no route, so the test checks the request to go
    // home, not the arrival.
    EXPECT_EQ(world.returns, 1);
    EXPECT_EQ(world.payments, (QList<QPair<QString, qint64>>{{QStringLiteral("T1"), 1}}));
}

// An address that is no web link is neither handed to the launcher nor followed by the waiting
// dialog. Each case gets a new world, so nothing recorded carries over.
TEST(PaymentPageTest, AnAddressOpensOnlyWhenItIsAWebLink)
{
    struct Case {
        const char* data;
        bool opened;
    };
    const Case cases[] = {{"https://pay.example/checkout?t=1", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}};
    for (const Case& c : cases) {
        OrdersWorld world;
        world.methods = {feeMethod(1, "", "")};
        world.answer = PaymentResult{1, QString::fromLatin1(c.data)};
        PaymentWindow window(world);
        payWithFirstMethod(window);
        EXPECT_EQ(world.services.launcher.launched.size(), c.opened ? 1 : 0) << c.data;
        EXPECT_EQ(window.find<PaymentWaitDialog>(QStringLiteral("paymentConfirmDialog")) != nullptr, c.opened)
            << c.data;
    }
}

TEST(PaymentPageTest, AnOversizedQrTextShowsTheFailureAndBothButtonsWork)
{
    OrdersWorld world;
    world.methods = {feeMethod(1, "", "")};
    // A QR code holds at most 2953 bytes, so 4000 characters cannot be drawn.
    world.answer = PaymentResult{0, QString(4000, QLatin1Char('x'))};
    // Status 0 keeps the dialog open after the paid button, and the false answer declines the
    // question behind the other one.
    world.status = 0;
    world.services.answer = false;
    PaymentWindow window(world);
    payWithFirstMethod(window);
    auto* dialog = window.find<PaymentWaitDialog>(QStringLiteral("qrPaymentDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->hasQrCode());
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("qrCodeFailure")), nullptr);
    tap(dialog->findChild<QPushButton*>(QStringLiteral("iHavePaidButton")));
    QTRY_COMPARE(world.statusChecks, 1);
    // statusChecks goes up when the check starts, so its end is waited for separately before the
    // next button is pressed.
    QTRY_VERIFY(!dialog->isChecking());
    tap(dialog->findChild<QPushButton*>(QStringLiteral("thinkAgainButton")));
    QTRY_COMPARE(world.services.questions.size(), 1);
    // Declined: nothing is cancelled and the dialog stays.
    window.settle();
    EXPECT_TRUE(world.cancels.isEmpty());
    EXPECT_NE(window.find<PaymentWaitDialog>(QStringLiteral("qrPaymentDialog")), nullptr);

    // The counterpart: a short text under the same type is drawn as a code. Both windows exist at
    // once, but each lookup searches its own navigator.
    OrdersWorld small;
    small.methods = {feeMethod(1, "", "")};
    small.answer = PaymentResult{0, QStringLiteral("weixin://wxpay/bizpayurl?pr=abc")};
    PaymentWindow drawn(small);
    payWithFirstMethod(drawn);
    auto* qr = drawn.find<PaymentWaitDialog>(QStringLiteral("qrPaymentDialog"));
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->hasQrCode());
}

TEST(PaymentPageTest, ThinkAgainAsksThenCancelsAndClosesThePageWithFalse)
{
    OrdersWorld world;
    world.methods = {feeMethod(1, "", "")};
    world.answer = PaymentResult{0, QStringLiteral("pay-me")};
    // Keeps the question unanswered until the test opens this gate, while the panel's own gate
    // stays open.
    world.confirmGate.closed = true;
    PaymentWindow window(world);
    payWithFirstMethod(window);
    auto* dialog = window.find<PaymentWaitDialog>(QStringLiteral("qrPaymentDialog"));
    ASSERT_NE(dialog, nullptr);
    Route* pageRoute = Route::of(window.page);
    ASSERT_NE(pageRoute, nullptr);
    // Taken while the page is still open: the awaiter keeps hold of the outcome, which is read
    // below once the route has closed.
    const RouteOutcome::Awaiter outcome = pageRoute->closed();
    tap(dialog->findChild<QPushButton*>(QStringLiteral("thinkAgainButton")));
    QTRY_COMPARE(world.services.questions.size(), 1);
    EXPECT_TRUE(world.services.questions.first().startsWith(QStringLiteral("Think again | ")));
    // Nothing is cancelled while the question is open.
    EXPECT_TRUE(world.cancels.isEmpty());
    world.confirmGate.open();
    QTRY_COMPARE(world.cancels, QStringList{QStringLiteral("T1")});
    QTRY_VERIFY(outcome.outcome->done);
    // Asserted before the value is read, as a route that closed without a result would leave
    // nothing to dereference.
    ASSERT_TRUE(outcome.outcome->value.has_value());
    EXPECT_EQ(*outcome.outcome->value, QVariant(false));
}

TEST(PaymentPageTest, IHavePaidFollowsTheOrderStatus)
{
    struct Case {
        qint64 status;
        bool dialogStays;
        int successes;
    };
    // Statuses 1 and 3 close the dialog and count as a success, 2 closes it without one, and 0, 4
    // and the unknown 5 leave it open. These are the effects of paidCheckEffect() seen through the
    // page.
    const Case cases[] = {{0, true, 0}, {1, false, 1}, {2, false, 0}, {3, false, 1}, {4, true, 0}, {5, true, 0}};
    for (const Case& c : cases) {
        OrdersWorld world;
        world.methods = {feeMethod(1, "", "")};
        world.answer = PaymentResult{1, QStringLiteral("https://pay.example/x")};
        world.status = c.status;
        PaymentWindow window(world);
        payWithFirstMethod(window);
        auto* dialog = window.find<PaymentWaitDialog>(QStringLiteral("paymentConfirmDialog"));
        ASSERT_NE(dialog, nullptr) << c.status;
        tap(dialog->findChild<QPushButton*>(QStringLiteral("iHavePaidButton")));
        QTRY_COMPARE(world.statusChecks, 1);
        window.settle();
        EXPECT_EQ(Route::of(dialog) != nullptr && Route::of(dialog)->isOpen(), c.dialogStays) << c.status;
        EXPECT_EQ(world.successes, c.successes) << c.status;
    }
}

TEST(OrderListPageTest, PayPassesTheTotalWithTheDiscountAndBothWaitWhileACancelRuns)
{
    OrdersWorld world;
    Order waiting;
    waiting.tradeNo = QStringLiteral("W1");
    waiting.status = 0;
    waiting.period = QStringLiteral("month_price");
    waiting.totalAmount = 1490;
    waiting.discountAmount = 500;
    // Copied from the waiting order, then given a status and a period that have no words of their
    // own, so its card falls back to the unknown ones and offers no Pay button.
    Order odd = waiting;
    odd.tradeNo = QStringLiteral("X5");
    odd.status = 5;
    odd.period = QStringLiteral("weekly");
    world.orders = {waiting, odd};
    Navigator navigator;
    auto* list = openOrderList(navigator, world);
    QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("order_W1")) != nullptr);
    auto* unknown = list->findChild<QWidget*>(QStringLiteral("order_X5"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->findChild<QLabel*>(QStringLiteral("orderStatus"))->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(unknown->findChild<QLabel*>(QStringLiteral("orderPeriod"))->text(), QStringLiteral("Unknown period"));
    EXPECT_EQ(unknown->findChild<QPushButton*>(QStringLiteral("orderPay")), nullptr);

    // Closed so that the cancellation stays under way while the buttons are checked.
    world.gate.closed = true;
    auto* card = list->findChild<QWidget*>(QStringLiteral("order_W1"));
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("orderCancelProgress"))->isVisible());
    tap(card->findChild<QPushButton*>(QStringLiteral("orderCancel")));
    // The cards are made again; the old ones go on the next pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up again because the card from before the tap has been deleted by now.
    card = list->findChild<QWidget*>(QStringLiteral("order_W1"));
    // While the cancellation runs, Cancel shows a progress circle and neither button can be
    // pressed: the order is not paid while it is being cancelled.
    auto* cancel = card->findChild<QPushButton*>(QStringLiteral("orderCancel"));
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(cancel->text().isEmpty()) << cancel->text().toStdString();
    auto* progress = cancel->findChild<QWidget*>(QStringLiteral("orderCancelProgress"));
    ASSERT_NE(progress, nullptr);
    QTRY_VERIFY(progress->isVisible());
    auto* pay = card->findChild<QPushButton*>(QStringLiteral("orderPay"));
    EXPECT_FALSE(pay->isEnabled());
    // Checks that a click on the disabled button has no effect, beyond its merely looking
    // disabled.
    tap(pay);
    navigator.finishTransitions();
    EXPECT_EQ(navigator.findChild<PaymentPage*>(), nullptr);
    EXPECT_EQ(world.cancels, QStringList{QStringLiteral("W1")});

    // The panel kept the order waiting: both buttons work again, and Pay passes the total with
    // the discount.
    world.cancelAnswer = false;
    world.gate.open();
    // Looks through all the circles below the list on each try, since pointers to one card's
    // widgets do not last when the cards are made again.
    const auto progressShown = [list] {
        const QList<QWidget*> all = list->findChildren<QWidget*>(QStringLiteral("orderCancelProgress"));
        return std::any_of(all.begin(), all.end(), [](const QWidget* shown) { return shown->isVisible(); });
    };
    QTRY_VERIFY(!progressShown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    card = list->findChild<QWidget*>(QStringLiteral("order_W1"));
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("orderCancel"))->isEnabled());
    tap(card->findChild<QPushButton*>(QStringLiteral("orderPay")));
    navigator.finishTransitions();
    auto* payment = navigator.findChild<PaymentPage*>();
    ASSERT_NE(payment, nullptr);
    // The total of 1490 plus the discount of 500 gives the original price of 1990.
    EXPECT_EQ(payment->inputs(), (OrdersRules::PaymentInputs{QStringLiteral("W1"), std::nullopt, 1990, 1490}));
}

// An order paid or cancelled on the payment page is not offered for paying again on the way
// back: the list reads the panel again when the payment page closes.
TEST(OrderListPageTest, BackFromThePaymentPageShowsTheOrdersAsThePanelHasThemNow)
{
    OrdersWorld world;
    Order waiting;
    waiting.tradeNo = QStringLiteral("W1");
    waiting.status = 0;
    waiting.period = QStringLiteral("month_price");
    waiting.totalAmount = 1490;
    world.orders = {waiting};
    Navigator navigator;
    auto* list = openOrderList(navigator, world);
    QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("order_W1")) != nullptr);
    ASSERT_EQ(world.orderFetches, 1);
    tap(list->findChild<QWidget*>(QStringLiteral("order_W1"))->findChild<QPushButton*>(QStringLiteral("orderPay")));
    navigator.finishTransitions();
    ASSERT_NE(navigator.findChild<PaymentPage*>(), nullptr);

    // Cancelled there (the panel now has it cancelled), then Back.
    world.orders.first().status = 2;
    navigator.maybePop();
    navigator.finishTransitions();
    // The closed page goes on the next pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE(world.orderFetches, 2);
    // The fetch is counted before its answer is shown, so the card is polled as well. Each try
    // first clears the cards waiting for deletion, then looks the card up anew.
    QTRY_VERIFY([list] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QWidget* card = list->findChild<QWidget*>(QStringLiteral("order_W1"));
        return card && !card->findChild<QPushButton*>(QStringLiteral("orderPay")) &&
            !card->findChild<QPushButton*>(QStringLiteral("orderCancel"));
    }());
}

// A value given the width it asks for shows whole: whole-pixel metrics must not cut the last
// figures of a large bold total that has room.
// The names the panel gives (an order's plan on the list, a payment method on the payment
// page) read in their own direction, not the window's: an English name in a Persian window
// starts on the left, a Persian one in an English window on the right.
TEST(OrderListPageTest, EachNameFromThePanelReadsInItsOwnDirection)
{
    const QString english = QStringLiteral("Premium plan");
    const QString persian = QStringLiteral("\u0637\u0631\u062d \u0648\u06cc\u0698\u0647");
    const auto cases = test::ownDirectionCases(english, persian);
    // A case gives a text, the window's direction and the direction expected for the name. The
    // same text serves as the plan on the list and as the payment method.
    for (const auto& c : cases) {
        OrdersWorld world;
        Order order;
        order.tradeNo = QStringLiteral("T1");
        order.plan.name = c.text;
        world.orders = {order};
        PaymentMethod method = feeMethod(1, "", "");
        method.name = c.text;
        world.methods = {method};
        Navigator listWindow;
        listWindow.setLayoutDirection(c.window);
        auto* list = openOrderList(listWindow, world);
        QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("order_T1")) != nullptr);
        auto* plan = list->findChild<TooltipText*>(QStringLiteral("orderPlanName"));
        PaymentWindow payment(world);
        // Here the direction is set with the page already open, unlike for the list above, and the
        // method's name must still read in its own.
        payment.navigator.setLayoutDirection(c.window);
        QTRY_VERIFY(payment.find<QWidget>(QStringLiteral("method1")) != nullptr);
        auto* methodName =
            payment.find<QWidget>(QStringLiteral("method1"))->findChild<TooltipText*>(QStringLiteral("methodName"));
        for (TooltipText* name : {plan, methodName}) {
            ASSERT_NE(name, nullptr) << c.name;
            EXPECT_EQ(name->fullText(), c.text) << c.name;
            EXPECT_EQ(name->layoutDirection(), c.reading) << c.name << " " << name->objectName().toStdString();
        }
    }
}

TEST(AmountRowsTest, AValueAtItsOwnWidthIsNotCut)
{
    for (const bool large : {true, false}) {
        for (const char* amount : {"\u00a510.00", "\u00a51,234.56", "\u00a599.99", "\u00a50.01", "\u00a5777.70"}) {
            AmountRows rows;
            const QString value = QString::fromUtf8(amount);
            rows.setRows({{QStringLiteral("total"), QStringLiteral("Amount to pay"), value,
                OrdersRules::StatusTone::primary, true, false, large}});
            // Exactly the size the rows ask for, with nothing to spare: a hint rounded down by a
            // pixel could already cut the value.
            rows.resize(rows.sizeHint());
            rows.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
            const auto* shown = rows.findChild<QLabel*>(QStringLiteral("total"));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->text(), value) << (large ? "large" : "normal");
            // A cut value would carry its full text in the tooltip, as the coupon code on the
            // payment page does, so an empty one confirms that nothing was cut.
            EXPECT_TRUE(shown->toolTip().isEmpty()) << amount;
        }
    }
}

}  // namespace
}  // namespace veskar
