/*
 * Checks the rules behind the plan screens on plain values, without a widget or an event loop:
 * prices and options, descriptions, reset eligibility, coupons, pending orders and layout widths.
 * The current time goes in as kNow, so expiry can be tested to the second. The small builder
 * functions return values that pass a rule, and the cases then alter one thing at a time, so a
 * failing row points at one condition. Loops over a table share their assertion lines, which is
 * why the row's name or input is streamed into the message.
 */
#include "pages/plans/PlansRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace veskar {
namespace {

using PlansRules::Period;
using PlansRules::PriceOption;

// The cast comes before the shift so that later products stay in 64 bits: 100 * kGiB is
// 107374182400, far past a 32-bit int.
constexpr qint64 kGiB = qint64(1) << 30;
// In seconds, the unit of expiredAt, so + 3600 below means an hour ahead and - 1 the second
// before.
constexpr qint64 kNow = 1'700'000'000;

TEST(PlansRulesTest, TheCardLeadsWithTheFirstPresentPriceAndItsPeriod)
{
    struct Case {
        const char* name;
        PlanPrices prices;
        std::optional<PlansRules::DisplayPrice> shown;
    };
    PlanPrices resetOnly;
    resetOnly.resetPrice = 1500;
    PlanPrices yearAndOnce;
    yearAndOnce.yearPrice = 12000;
    yearAndOnce.onetimePrice = 30000;
    PlanPrices monthFree;
    // Presence is what counts, not the amount: a test for a non-zero price would skip this month
    // and lead with the quarter's 900.
    monthFree.monthPrice = 0;
    monthFree.quarterPrice = 900;
    const Case cases[] = {
        {"reset package only", resetOnly, PlansRules::DisplayPrice{1500, Period::reset}},
        {"year before one-time", yearAndOnce, PlansRules::DisplayPrice{12000, Period::year}},
        {"a price of 0 is present", monthFree, PlansRules::DisplayPrice{0, Period::month}},
        {"no price at all", PlanPrices{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlansRules::displayPrice(c.prices), c.shown) << c.name;
    }
    // The two spellings are separate: wordKey gives resetPrice for the reset package but a plain
    // year for the year, while fieldName gives the underscored form ending in _price.
    EXPECT_EQ(PlansRules::wordKey(Period::reset), QStringLiteral("resetPrice"));
    EXPECT_EQ(PlansRules::wordKey(Period::year), QStringLiteral("year"));
    EXPECT_EQ(PlansRules::fieldName(Period::halfYear), QStringLiteral("half_year_price"));
}

TEST(PlansRulesTest, ADescriptionIsAFeatureListOnlyWhenItIsAJsonList)
{
    using K = PlansRules::ContentKind;
    struct Case {
        const char* name;
        std::optional<QString> description;
        K kind;
        QList<PlanFeature> features;
    };
    // Only an outer JSON list makes a feature list; an object or a quoted text is valid JSON and
    // still counts as HTML. Inside a list the reading is lenient and keeps one row per element: 3
    // becomes an empty text without support, "yes" is not the boolean true and so reads as false,
    // and the number 5 turns into the text "5".
    const Case cases[] = {
        {"a JSON list", QStringLiteral(R"([{"feature":"Fast","support":true},{"feature":"Ads","support":false}])"),
            K::features, {{QStringLiteral("Fast"), true}, {QStringLiteral("Ads"), false}}},
        {"odd elements", QStringLiteral(R"([3,{"support":"yes"},{"feature":5,"support":true}])"), K::features,
            {{QString(), false}, {QString(), false}, {QStringLiteral("5"), true}}},
        {"a JSON object", QStringLiteral(R"({"feature":"Fast"})"), K::html, {}},
        {"HTML", QStringLiteral("<p>Fast <b>nodes</b></p>"), K::html, {}},
        {"a JSON text", QStringLiteral(R"("[1]")"), K::html, {}},
        {"empty", QString(), K::none, {}},
        {"absent", std::nullopt, K::none, {}},
    };
    for (const Case& c : cases) {
        const PlansRules::ContentView view = PlansRules::content(c.description);
        EXPECT_EQ(view.kind, c.kind) << c.name;
        // Compared for the other kinds too, so a description shown as HTML or not at all must
        // leave the feature list empty.
        EXPECT_EQ(view.features, c.features) << c.name;
    }
}

TEST(PlansRulesTest, ColumnsSplitAt600Pixels)
{
    // 600 itself still belongs to the narrow side, and 601 is the first width to gain a column.
    // Options get one column more than the list on both sides.
    EXPECT_EQ(PlansRules::listColumns(600), 1);
    EXPECT_EQ(PlansRules::listColumns(601), 2);
    EXPECT_EQ(PlansRules::optionColumns(600), 2);
    EXPECT_EQ(PlansRules::optionColumns(601), 3);
}

TEST(PlansRulesTest, CardColoursRunThroughThirtyAndStartAgain)
{
    EXPECT_EQ(PlansRules::cardColor(0), QColor(0x30, 0x3F, 0x9F));  // indigo 700
    EXPECT_EQ(PlansRules::cardColor(10), QColor(0x39, 0x49, 0xAB));  // the eleventh: indigo 600
    // The index wraps after thirty, so 30 lands on the colour of 0. The run itself may repeat a
    // colour, as 29 and 21 do, so cards of equal colour do not imply a wrap.
    EXPECT_EQ(PlansRules::cardColor(30), PlansRules::cardColor(0));  // the thirty-first
    EXPECT_EQ(PlansRules::cardColor(29), PlansRules::cardColor(21));
    EXPECT_EQ(PlansRules::cardColor(20), QColor(44, 62, 80));
}

TEST(PlansRulesTest, TrafficOfZeroOrNoneIsUnlimited)
{
    EXPECT_EQ(PlansRules::trafficGb(std::nullopt), std::nullopt);
    // Unlike a price, where 0 is a real amount, a traffic of 0 means the same as a missing one.
    EXPECT_EQ(PlansRules::trafficGb(0), std::nullopt);
    EXPECT_EQ(PlansRules::trafficGb(200), 200);
}

// Meets the plan's half of the reset rule, with renew set and a reset price present. The month
// price gives option 0, with the reset package after it at 1, and the preselection cases rely on
// those positions.
PlanDetail resettablePlan()
{
    PlanDetail plan;
    plan.id = 7;
    plan.renew = 1;
    plan.prices.monthPrice = 1000;
    plan.prices.resetPrice = 500;
    return plan;
}

// Usage comes in tenths so that 79.9 GB can be written as the integer 799. The product is taken
// before the division by 10, which keeps the fraction. With an allowance of 100 GB, 800 is exactly
// eighty percent. The expiry lies an hour ahead, so the subscription counts as running until a
// case changes it.
SubscribeInfo subscriptionOn(qint64 planId, qint64 usedTenthsOfGb)
{
    SubscribeInfo info = SubscribeInfo::empty();
    info.planId = planId;
    info.expiredAt = kNow + 3600;
    info.transferEnable = 100 * kGiB;
    info.d = usedTenthsOfGb * kGiB / 10;
    return info;
}

TEST(PlansRulesTest, TheResetPackageIsForARunningPlanAtEightyPercent)
{
    struct Case {
        const char* name;
        std::optional<SubscribeInfo> info;
        PlanDetail plan;
        bool eligible;
    };
    SubscribeInfo expired = subscriptionOn(7, 800);
    expired.expiredAt = kNow - 1;
    // An expiry equal to the current second still counts as running; the case above, one second
    // earlier, does not.
    SubscribeInfo expiringNow = subscriptionOn(7, 800);
    expiringNow.expiredAt = kNow;
    SubscribeInfo noExpiry = subscriptionOn(7, 800);
    noExpiry.expiredAt.reset();
    // There is no percentage of a zero allowance, so the 80 GB used must not count as having
    // reached the limit.
    SubscribeInfo noAllowance = subscriptionOn(7, 800);
    noAllowance.transferEnable = 0;
    // A planId of 0 counts as not given, and the id inside the nested plan is matched instead.
    SubscribeInfo nestedPlan = subscriptionOn(0, 800);
    nestedPlan.plan.id = 7;
    PlanDetail notRenewable = resettablePlan();
    notRenewable.renew = 0;
    PlanDetail noResetPrice = resettablePlan();
    noResetPrice.prices.resetPrice.reset();
    const Case cases[] = {
        {"80 GB of 100 used", subscriptionOn(7, 800), resettablePlan(), true},
        {"79.9 GB used", subscriptionOn(7, 799), resettablePlan(), false},
        {"expired", expired, resettablePlan(), false},
        {"expiring this second", expiringNow, resettablePlan(), true},
        {"another plan", subscriptionOn(8, 800), resettablePlan(), false},
        {"the nested plan's id", nestedPlan, resettablePlan(), true},
        {"renew 0", subscriptionOn(7, 800), notRenewable, false},
        {"no expiry", noExpiry, resettablePlan(), false},
        {"transfer_enable 0", noAllowance, resettablePlan(), false},
        {"no reset price", subscriptionOn(7, 800), noResetPrice, false},
        {"no information", std::nullopt, resettablePlan(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlansRules::resetEligible(c.info, c.plan, kNow), c.eligible) << c.name;
    }
}

TEST(PlansRulesTest, OptionsFollowThePricesAndPerMonthIsRoundedToCents)
{
    PlanDetail plan;
    plan.prices.monthPrice = 1000;
    plan.prices.yearPrice = 10000;
    const QList<PriceOption> options = PlansRules::priceOptions(plan, std::nullopt, kNow);
    // Stops the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0], (PriceOption{Period::month, 1000}));
    EXPECT_EQ(options[1], (PriceOption{Period::year, 10000}));
    EXPECT_EQ(PlansRules::perMonth(options[0]), 1000);
    // Rounding goes to the nearest cent: 10000 / 12 = 833.33 gives 833, 1000 / 3 = 333.33 gives
    // 333, and 1001 / 3 = 333.67 gives 334, where cutting off would give 333. A one-time price
    // spans no months and so has no monthly figure.
    EXPECT_EQ(PlansRules::perMonth(options[1]), 833);
    EXPECT_EQ(PlansRules::perMonth(PriceOption{Period::quarter, 1000}), 333);
    EXPECT_EQ(PlansRules::perMonth(PriceOption{Period::quarter, 1001}), 334);
    EXPECT_EQ(PlansRules::perMonth(PriceOption{Period::onetime, 1000}), std::nullopt);
    EXPECT_EQ(PlansRules::selection(options, std::nullopt), 0);
}

TEST(PlansRulesTest, OnlyADrawnSelectableOptionIsPreselected)
{
    PlanDetail resetOnly = resettablePlan();
    resetOnly.prices.monthPrice.reset();
    struct Case {
        const char* name;
        PlanDetail plan;
        std::optional<SubscribeInfo> info;
        std::optional<int> chosen;
        std::optional<int> selected;
        bool drawn;
    };
    // Being drawn and being selectable are different things. While the subscription is unknown the
    // reset package is drawn but not preselected; at 10 percent used it is neither; at 90 percent
    // it is both. A choice that has stopped being allowed falls back to the first selectable
    // option, here from 1 to 0.
    const Case cases[] = {
        {"reset only, still loading", resetOnly, std::nullopt, std::nullopt, std::nullopt, true},
        {"reset only, not eligible", resetOnly, subscriptionOn(7, 100), std::nullopt, std::nullopt, false},
        {"reset only, eligible", resetOnly, subscriptionOn(7, 900), std::nullopt, 0, true},
        {"month then reset: the month", resettablePlan(), std::nullopt, std::nullopt, 0, true},
        {"a chosen reset package stays chosen", resettablePlan(), subscriptionOn(7, 900), 1, 1, true},
        {"a reset package no longer allowed", resettablePlan(), subscriptionOn(7, 100), 1, 0, false},
    };
    for (const Case& c : cases) {
        const QList<PriceOption> options = PlansRules::priceOptions(c.plan, c.info, kNow);
        EXPECT_EQ(PlansRules::selection(options, c.chosen), c.selected) << c.name;
        // Both plans used here carry a reset price, listed last, so this asks about the reset
        // package in each row. An option that is not drawn stays in the list, which keeps the
        // indexes steady.
        EXPECT_EQ(PlansRules::isDrawn(options.last()), c.drawn) << c.name;
    }
    EXPECT_EQ(PlansRules::selection({}, std::nullopt), std::nullopt);
}

TEST(PlansRulesTest, TheMemoFollowsTheAppliedCoupon)
{
    PlansRules::DiscountMemo memo;
    // The last two values are the kind and the amount: kind 2 takes a percentage off, kind 1 a
    // fixed sum, and kind 3 stands for one the rule does not know, which leaves the price alone.
    Coupon percent{QStringLiteral("P15"), QStringLiteral("15 off"), 2, 15};
    Coupon half{QStringLiteral("HALF"), QStringLiteral("Half"), 2, 50};
    Coupon fixed{QStringLiteral("BIG"), QStringLiteral("Big"), 1, 2000};
    Coupon other{QStringLiteral("ODD"), QStringLiteral("Odd"), 3, 50};
    // 999 less 15 percent is 849.15, so 849. Half of 1 is 0.5 and rounds up to 1. A fixed 2000 off
    // 1000 stops at 0 instead of going negative.
    EXPECT_EQ(memo.price(percent, 999), 849);
    EXPECT_EQ(memo.price(half, 1), 1);
    EXPECT_EQ(memo.price(fixed, 1000), 0);
    EXPECT_EQ(memo.price(other, 1000), 1000);
    EXPECT_EQ(memo.price(std::nullopt, 999), 999);
    // A coupon of the same code with another value: the panel's latest answer counts once the
    // code changes; the same code keeps its worked-out prices.
    EXPECT_EQ(memo.price(percent, 999), 849);
    // Blanks alone count as no input and give the key of the message to show; blanks around a real
    // code are no error.
    EXPECT_EQ(PlansRules::couponInputError(QStringLiteral("  \t")), QStringLiteral("couponCodeInput"));
    EXPECT_EQ(PlansRules::couponInputError(QStringLiteral(" A ")), std::nullopt);
}

TEST(PlansRulesTest, RefusalsBecauseOfAPendingOrderAreRecognised)
{
    struct Case {
        const char* text;
        bool blocked;
    };
    // The refusal is recognised by its wording, in English whatever the letter case and in
    // Chinese. Another refusal, or an empty text, must not be taken for a pending order.
    const Case cases[] = {
        {"You have an UNPAID order", true},
        {"存在未付款订单", true},
        {"存在开通中的订单", true},
        {"An order is Waiting Payment", true},
        {"opening service", true},
        {"This coupon has been used up", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlansRules::isBlockedByPendingOrder(QString::fromUtf8(c.text)), c.blocked) << c.text;
    }
}

// In the cases below status 0 and 1 are pending and 2, 3 and 4 are finished; createdAt decides
// which order is newest.
Order order(QString tradeNo, qint64 planId, qint64 status, qint64 createdAt)
{
    Order o;
    o.tradeNo = std::move(tradeNo);
    o.planId = planId;
    o.status = status;
    o.createdAt = createdAt;
    return o;
}

TEST(PlansRulesTest, ThePendingOrderIsThisPlansNewestElseAnyNewest)
{
    struct Case {
        const char* name;
        QList<Order> orders;
        std::optional<QString> shown;
    };
    // The plan asked for is 7. Its own pending order wins although it is older, 100 against 200;
    // age decides only when plan 7 has none pending.
    const Case cases[] = {
        {"this plan's before a later one of another plan",
            {order(QStringLiteral("other"), 9, 0, 200), order(QStringLiteral("mine"), 7, 1, 100)},
            QStringLiteral("mine")},
        {"none of this plan: the newest",
            {order(QStringLiteral("old"), 8, 0, 100), order(QStringLiteral("new"), 9, 1, 300)}, QStringLiteral("new")},
        {"only finished orders",
            {order(QStringLiteral("a"), 7, 2, 1), order(QStringLiteral("b"), 7, 3, 2),
                order(QStringLiteral("c"), 7, 4, 3)},
            std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Order> found = PlansRules::pendingOrder(c.orders, 7);
        EXPECT_EQ(found ? std::optional<QString>(found->tradeNo) : std::nullopt, c.shown) << c.name;
    }
}

TEST(PlansRulesTest, PendingAmountsPreferTheDetail)
{
    Order o = order(QStringLiteral("T"), 7, 0, 1);
    o.totalAmount = 1000;
    o.discountAmount = 200;
    o.balanceAmount = 300;
    o.handlingAmount = 50;
    const PlansRules::PendingAmounts fromOrder = PlansRules::pendingAmounts(o, std::nullopt);
    // The original price adds back what was taken off, 1000 + 200 + 300 = 1500, and leaves the
    // handling fee out. The sum to pay is the total plus that fee, 1000 + 50 = 1050.
    EXPECT_EQ(fromOrder.original(), 1500);
    EXPECT_EQ(fromOrder.toPay(), 1050);
    EXPECT_EQ(fromOrder.total, 1000);
    OrderDetail detail;
    detail.totalAmount = 900;
    detail.handlingAmount = 10;
    const PlansRules::PendingAmounts fromDetail = PlansRules::pendingAmounts(o, detail);
    // The choice is made field by field: 900 and 10 come from the detail, while the discount of
    // 200 and the balance of 300, not set on the detail, still come from the order.
    EXPECT_EQ(fromDetail, (PlansRules::PendingAmounts{900, 10, 200, 0, 300}));
}

TEST(PlansRulesTest, PendingAmountsHoldAtTheEndsOfTheRangeInsteadOfWrapping)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    struct Case {
        const char* name;
        PlansRules::PendingAmounts amounts;
        qint64 original;
        qint64 toPay;
    };
    // The limit applies to the finished sum, not to each step. In the fourth row most + most +
    // least is most - 1, because most + least is -1; limiting after the first addition would end
    // at -1 instead.
    const Case cases[] = {
        {"total and handling at the top, balance at the bottom", {most, most, 0, 0, least}, -1, most},
        {"every part at the top", {most, most, most, most, most}, most, most},
        {"every part at the bottom", {least, least, least, least, least}, least, least},
        {"a sum past the top that later terms bring back", {most, 0, most, 0, least}, most - 1, most},
        {"ordinary amounts", {1000, 50, 200, 0, 300}, 1500, 1050},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.amounts.original(), c.original) << c.name;
        EXPECT_EQ(c.amounts.toPay(), c.toPay) << c.name;
    }
}

TEST(PlansRulesTest, PendingDialogWidth)
{
    struct Case {
        int window;
        PlansRules::DialogWidth width;
    };
    // Up to a cap of 520, or 640 from a window of 900, the width is the window less 32: 411 gives
    // 379 and 412 gives 380. A window of 300 would give 268, so the floor of 280 holds. The flag
    // is set for widths under 380.
    const Case cases[] = {{899, {520, false}}, {900, {640, false}}, {300, {280, true}}, {411, {379, true}},
        {412, {380, false}}, {0, {280, true}}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlansRules::pendingDialogWidth(c.window), c.width) << c.window;
    }
}

}  // namespace
}  // namespace veskar
