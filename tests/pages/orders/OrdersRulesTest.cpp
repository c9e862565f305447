/*
 * Checks the rules behind the order and payment screens as plain functions, with no page or panel
 * involved. Amounts are whole cents. The money tests follow one path: an order gives the inputs of
 * a payment, an optional detail can change the base, and the chosen method's fees are added on
 * top. The others turn an order's status, its period or the answer to a payment into text keys,
 * tones and next steps. Where a test walks a table, it prints the failing case's name or input.
 */
#include "pages/orders/OrdersRules.h"
#include "panel/PaymentResult.h"
#include "support/QtPrinting.h"

#include <QTextLayout>

#include <gtest/gtest.h>

#include <limits>

namespace veskar {
namespace {

PaymentMethod method(qint64 id, std::optional<QString> percent, std::optional<QString> fixed)
{
    PaymentMethod m;
    m.id = id;
    m.name = QStringLiteral("Pay");
    m.handlingFeePercent = std::move(percent);
    m.handlingFeeFixed = std::move(fixed);
    return m;
}

// The percentage share is rounded to whole cents: 2.5 % of 1990 is 49.75, which becomes 50, and
// 1990 + 50 + 100 gives 2140. Half a cent goes up: 5 % of 10 is 0.5, so 10 becomes 11. The largest
// base stays at the largest qint64 instead of wrapping.
TEST(OrdersRulesTest, FeesAreAddedInCentsWithThePercentageRoundedOnce)
{
    const QString label = QStringLiteral("Handling amount");
    struct Case {
        const char* name;
        qint64 base;
        std::optional<PaymentMethod> method;
        qint64 amount;
        QString line;
    };
    // The line keeps the percentage as it was written, only trimmed, so "2.50" keeps its zero. A
    // text that is no number, nan, and a fixed fee of 1.5, which is no whole count of cents, add
    // nothing to the amount. A negative percentage does count in the amount, 1000 - 100 = 900,
    // though the line does not show it.
    const Case cases[] = {
        {"2.5 % and 100 on 1990", 1990, method(3, QStringLiteral(" 2.5 "), QStringLiteral("100")), 2140,
            QStringLiteral("Handling amount: 2.5% + ¥1.00")},
        {"written as 2.50", 1000, method(3, QStringLiteral("2.50"), std::nullopt), 1025,
            QStringLiteral("Handling amount: 2.50%")},
        {"a percentage that is no number", 1990, method(3, QStringLiteral("abc"), std::nullopt), 1990,
            QStringLiteral("Handling amount: ¥0.00")},
        {"a percentage of nan", 1990, method(3, QStringLiteral("nan"), std::nullopt), 1990,
            QStringLiteral("Handling amount: ¥0.00")},
        {"a fixed fee of 1.5", 1000, method(3, std::nullopt, QStringLiteral("1.5")), 1000,
            QStringLiteral("Handling amount: ¥0.00")},
        {"a negative percentage", 1000, method(3, QStringLiteral("-10"), std::nullopt), 900,
            QStringLiteral("Handling amount: ¥0.00")},
        {"half a cent rounds up", 10, method(3, QStringLiteral("5"), std::nullopt), 11,
            QStringLiteral("Handling amount: 5%")},
        {"no method: the base", 1990, std::nullopt, 1990, QString()},
        {"no overflow", std::numeric_limits<qint64>::max(), method(3, QStringLiteral("50"), QStringLiteral("5")),
            std::numeric_limits<qint64>::max(), QStringLiteral("Handling amount: 50% + ¥0.05")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrdersRules::payAmount(c.base, c.method), c.amount) << c.name;
        if (c.method) {
            EXPECT_EQ(OrdersRules::feeLine(*c.method, label), c.line) << c.name;
        }
    }
}

// After a Persian label the fee's figure keeps its percent sign after its digits ("0.6%", not
// "%0.6"), as the line is shown right to left.
TEST(OrdersRulesTest, AFeeFigureKeepsItsSignAfterAPersianLabel)
{
    const QString line = OrdersRules::feeLine(method(3, QStringLiteral("0.6"), std::nullopt), QStringLiteral("کارمزد"));
    // The string holds its characters in logical order whatever the direction, so only a real
    // right-to-left layout tells where the digit and the sign are drawn.
    QTextLayout layout(line);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine shown = layout.createLine();
    layout.endLayout();
    // Where a character begins: its left edge when it reads left to right, else its right edge.
    const auto begins = [&](QChar c) {
        int index = int(line.indexOf(c));
        return shown.cursorToX(&index, QTextLine::Leading);
    };
    EXPECT_LT(begins(u'6'), begins(u'%')) << line.toStdString();
}

// computed() counts real calculations: the third call repeats the first and is answered from the
// cache, so the count stays at 2. The fees belong to the key as well as the id, otherwise method 3
// with new fees would still give 2140 instead of 1990 + 0 + 10 = 2000.
TEST(OrdersRulesTest, TheAmountCacheComputesOncePerBaseMethodAndFees)
{
    OrdersRules::PayAmountCache cache;
    const PaymentMethod a = method(3, QStringLiteral("2.5"), QStringLiteral("100"));
    const PaymentMethod b = method(4, std::nullopt, QStringLiteral("10"));
    EXPECT_EQ(cache.amount(1990, a), 2140);
    EXPECT_EQ(cache.amount(1990, b), 2000);
    EXPECT_EQ(cache.amount(1990, a), 2140);
    EXPECT_EQ(cache.computed(), 2);
    // Retry brought the same method with another fee: its amount follows the new fee.
    EXPECT_EQ(cache.amount(1990, method(3, QStringLiteral("0"), QStringLiteral("10"))), 2000);
    EXPECT_EQ(cache.amount(1990, std::nullopt), 1990);
}

TEST(OrdersRulesTest, OrderInformationRows)
{
    using T = OrdersRules::StatusTone;
    // The last two values are the original price and the price to pay. Where they differ, 1990
    // against 1490, the first flag of the view turns on.
    const OrdersRules::PaymentInputs same{QStringLiteral("T"), std::nullopt, 1000, 1000};
    const OrdersRules::PaymentInputs reduced{QStringLiteral("T"), QStringLiteral("C"), 1990, 1490};
    OrderDetail none;
    OrderDetail zeroHandling;
    zeroHandling.handlingAmount = 0;
    zeroHandling.status = 2;
    // The balance of -1 leaves its place in the view empty, as the handling amount of 0 does
    // above.
    OrderDetail deducted;
    deducted.surplusAmount = 300;
    deducted.discountAmount = 500;
    deducted.balanceAmount = -1;
    deducted.status = 3;
    struct Case {
        const char* name;
        OrdersRules::PaymentInputs inputs;
        std::optional<OrderDetail> detail;
        OrdersRules::PaymentInfoView view;
    };
    const Case cases[] = {
        {"same price, no detail", same, std::nullopt, {}},
        {"same price, detail without amounts", same, none, {false, {}, {}, {}, {}, false, 0, T::primary}},
        {"handling 0: no row but the total", same, zeroHandling, {false, {}, {}, {}, {}, true, 2, T::red}},
        {"reduced price", reduced, std::nullopt, {true, {}, {}, {}, {}, true, {}, T::normal}},
        {"deductions", reduced, deducted, {true, 300, 500, {}, {}, true, 3, T::green}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrdersRules::paymentInfo(c.inputs, c.detail), c.view) << c.name;
    }
    // Without a detail the base is the price to pay from the inputs; with one, the 1490 of the
    // inputs no longer counts.
    EXPECT_EQ(OrdersRules::paymentBase(reduced, std::nullopt), 1490);
    EXPECT_EQ(OrdersRules::paymentBase(reduced, deducted), 0);
}

// Type 3 asks for a confirmation, and the surplus picks its text: absent and 0 share one key, 1
// gets the other. With type 1 the same surplus asks nothing, and neither does an absent detail.
TEST(OrdersRulesTest, APlanChangeIsConfirmedFirst)
{
    OrderDetail change;
    change.type = 3;
    EXPECT_EQ(OrdersRules::planChangeMessageKey(change), QStringLiteral("changePlanConfirmDesc"));
    change.surplusAmount = 0;
    EXPECT_EQ(OrdersRules::planChangeMessageKey(change), QStringLiteral("changePlanConfirmDesc"));
    change.surplusAmount = 1;
    EXPECT_EQ(OrdersRules::planChangeMessageKey(change), QStringLiteral("changePlanConfirm"));
    change.type = 1;
    EXPECT_EQ(OrdersRules::planChangeMessageKey(change), std::nullopt);
    EXPECT_EQ(OrdersRules::planChangeMessageKey(std::nullopt), std::nullopt);
}

TEST(OrdersRulesTest, TheAnswerLeadsToOneOfThreeOutcomes)
{
    using Next = PaymentResult::Next;
    struct Case {
        const char* reply;
        Next next;
        bool opens;  // an address the browser may open
    };
    // The delimiter j is needed where the data holds a closing parenthesis right before a quote,
    // which would end a plain raw string early. An answer can lead to an address and still not be
    // opened: paymentAddress() gives a value for the https link, but not for a script, a file or
    // an http link without a host. A missing type counts as an address too.
    const Case cases[] = {
        {R"({"type":0,"data":"1"})", Next::paid, false},
        {R"({"type":1,"data":true})", Next::paid, false},
        {R"({"type":"0","data":"weixin://pay?x=1"})", Next::qrCode, false},
        {R"({"data":"https://pay.example/checkout?t=1"})", Next::address, true},
        {R"j({"type":1,"data":"javascript:alert(1)"})j", Next::address, false},
        {R"({"type":1,"data":"file:///etc/passwd"})", Next::address, false},
        {R"({"type":1,"data":"http://"})", Next::address, false},
    };
    for (const Case& c : cases) {
        const PaymentResult result = PaymentResult::fromReply(Json::parse(c.reply));
        EXPECT_EQ(result.next(), c.next) << c.reply;
        EXPECT_EQ(OrdersRules::paymentAddress(result.data).has_value(), c.opens) << c.reply;
    }
}

TEST(OrdersRulesTest, WhatTheOrderStatusDoesToTheDialog)
{
    using E = OrdersRules::PaidCheckEffect;
    struct Case {
        qint64 status;
        E effect;
    };
    // The two flags say whether the dialog closes and whether the payment counts as a success: 1
    // and 3 do both without a message, 2 only closes. Unknown values such as 5 and -1 leave the
    // dialog open with a general message.
    const Case cases[] = {
        {0, {QStringLiteral("orderPaidWaiting"), false, false}},
        {1, {QString(), true, true}},
        {2, {QStringLiteral("orderCanceled"), true, false}},
        {3, {QString(), true, true}},
        {4, {QStringLiteral("orderDeduction"), false, false}},
        {5, {QStringLiteral("orderStatusUpdated"), false, false}},
        {-1, {QStringLiteral("orderStatusUpdated"), false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrdersRules::paidCheckEffect(c.status), c.effect) << c.status;
    }
}

TEST(OrdersRulesTest, StatusWordsAndColours)
{
    using T = OrdersRules::StatusTone;
    struct Case {
        qint64 status;
        const char* key;
        T tone;
        bool actions;
    };
    // Of these, only status 0 still offers actions. The tones are the list's own: 2 is muted here
    // but red in paymentInfo().
    const Case cases[] = {{0, "waitingPayment", T::amber, true}, {1, "openingService", T::primary, false},
        {2, "canceled", T::muted, false}, {3, "completed", T::green, false}, {4, "deduction", T::muted, false},
        {5, "unknownStatus", T::red, false}, {-1, "unknownStatus", T::red, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(OrdersRules::statusKey(c.status), QLatin1String(c.key)) << c.status;
        EXPECT_EQ(OrdersRules::listStatusTone(c.status), c.tone) << c.status;
        EXPECT_EQ(OrdersRules::hasActions(c.status), c.actions) << c.status;
    }
}

TEST(OrdersRulesTest, PeriodWords)
{
    struct Case {
        const char* period;
        const char* listKey;
        std::optional<QString> looseKey;
    };
    // The two lookups differ in strictness: "ONE_TIME" is unknown to the list but oneTime to the
    // loose one. For "weekly" the list still gets a key to show, while the loose lookup gives
    // nothing.
    const Case cases[] = {
        {"month_price", "monthPrice", QStringLiteral("month")},
        {"quarter_price", "quarterPrice", QStringLiteral("quarter")},
        {"half_year_price", "halfYearPrice", QStringLiteral("halfYear")},
        {"year_price", "yearPrice", QStringLiteral("year")},
        {"two_year_price", "twoYearPrice", QStringLiteral("twoYear")},
        {"three_year_price", "threeYearPrice", QStringLiteral("threeYear")},
        {"onetime_price", "oneTimePrice", QStringLiteral("oneTime")},
        {"reset_price", "resetPrice", QStringLiteral("resetPrice")},
        {"ONE_TIME", "unknownPeriod", QStringLiteral("oneTime")},
        {"weekly", "unknownPeriod", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrdersRules::listPeriodKey(QLatin1String(c.period)), QLatin1String(c.listKey)) << c.period;
        EXPECT_EQ(OrdersRules::loosePeriodKey(QLatin1String(c.period)), c.looseKey) << c.period;
    }
}

TEST(OrdersRulesTest, PayPassesTotalAndDiscount)
{
    Order o;
    o.tradeNo = QStringLiteral("T1");
    o.totalAmount = 1490;
    o.discountAmount = 500;
    // The original price is rebuilt as total plus discount, 1490 + 500 = 1990. The parentheses
    // around the braced value keep the macro from splitting it at its commas.
    EXPECT_EQ(OrdersRules::payInputs(o), (OrdersRules::PaymentInputs{QStringLiteral("T1"), std::nullopt, 1990, 1490}));
    o.discountAmount.reset();
    EXPECT_EQ(OrdersRules::payInputs(o).originalPrice, 1490);
}

// begin() claims a trade number and answers false while it is claimed. end() frees that one alone,
// so B stays busy while A can be claimed again.
TEST(OrdersRulesTest, ASecondCancelOfTheSameOrderIsHeldBack)
{
    OrdersRules::CancelMap map;
    EXPECT_TRUE(map.begin(QStringLiteral("A")));
    EXPECT_FALSE(map.begin(QStringLiteral("A")));
    EXPECT_TRUE(map.begin(QStringLiteral("B")));
    EXPECT_TRUE(map.busy(QStringLiteral("A")));
    map.end(QStringLiteral("A"));
    EXPECT_FALSE(map.busy(QStringLiteral("A")));
    EXPECT_TRUE(map.busy(QStringLiteral("B")));
    EXPECT_TRUE(map.begin(QStringLiteral("A")));
}

}  // namespace
}  // namespace veskar
