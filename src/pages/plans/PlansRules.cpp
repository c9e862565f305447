/*
 * Holds the decisions behind buying a plan: which prices are offered and selectable, how a
 * description is read, and which pending order stands in the way. One table of periods drives the
 * price functions, and its order is the order of the options. The options from priceOptions go
 * through isDrawn, isSelectable and selection, which work on indexes into that same list. Widths
 * and the current time come in as arguments; only DiscountMemo remembers anything from one call to
 * the next.
 */
#include "pages/plans/PlansRules.h"

#include "model/Saturating.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace veskar {

namespace PlansRules {

namespace {

// The pointer to member lets one loop read each price field of PlanPrices without a switch.
struct PeriodRow {
    Period period;
    const char* field;
    int months;
    const char* word;
    std::optional<qint64> PlanPrices::*price;
};

// Rows must stand in the order of the Period enum, because rowOf uses the enum value as the index.
// Zero months marks a period that has no monthly price.
constexpr std::array<PeriodRow, 8> kPeriods{{
    {Period::month, "month_price", 1, "month", &PlanPrices::monthPrice},
    {Period::quarter, "quarter_price", 3, "quarter", &PlanPrices::quarterPrice},
    {Period::halfYear, "half_year_price", 6, "halfYear", &PlanPrices::halfYearPrice},
    {Period::year, "year_price", 12, "year", &PlanPrices::yearPrice},
    {Period::twoYear, "two_year_price", 24, "twoYear", &PlanPrices::twoYearPrice},
    {Period::threeYear, "three_year_price", 36, "threeYear", &PlanPrices::threeYearPrice},
    {Period::onetime, "onetime_price", 0, "oneTime", &PlanPrices::onetimePrice},
    {Period::reset, "reset_price", 0, "resetPrice", &PlanPrices::resetPrice},
}};

const PeriodRow& rowOf(Period period)
{
    return kPeriods[static_cast<size_t>(period)];
}

// Material indigo, teal, purple, deep orange, blue, green, blue grey, cyan, pink and amber at
// shade 700, the same at 600, then ten flat colours (the last repeats the 22nd on purpose: the
// list has always been drawn so).
constexpr std::array<QRgb, 30> kCardColors{0xFF303F9F, 0xFF00796B, 0xFF7B1FA2, 0xFFE64A19, 0xFF1976D2, 0xFF388E3C,
    0xFF455A64, 0xFF0097A7, 0xFFC2185B, 0xFFFFA000, 0xFF3949AB, 0xFF00897B, 0xFF8E24AA, 0xFFF4511E, 0xFF1E88E5,
    0xFF43A047, 0xFF546E7A, 0xFF00ACC1, 0xFFD81B60, 0xFFFFB300, 0xFF2C3E50, 0xFF8E44AD, 0xFF16A085, 0xFFD35400,
    0xFF2980B9, 0xFF27AE60, 0xFF34495E, 0xFFC0392B, 0xFF7F8C8D, 0xFF8E44AD};

}  // namespace

QList<Period> periods()
{
    QList<Period> all;
    for (const PeriodRow& row : kPeriods) {
        all.append(row.period);
    }
    return all;
}

QString fieldName(Period period)
{
    return QLatin1String(rowOf(period).field);
}

int months(Period period)
{
    return rowOf(period).months;
}

QString wordKey(Period period)
{
    return QLatin1String(rowOf(period).word);
}

std::optional<qint64> priceOf(const PlanPrices& prices, Period period)
{
    return prices.*(rowOf(period).price);
}

// Takes the first price in table order, not the lowest: with no month price, a quarter at 2500
// wins over a year at 2000. A price of 0 counts as present.
std::optional<DisplayPrice> displayPrice(const PlanPrices& prices)
{
    for (const PeriodRow& row : kPeriods) {
        if (const std::optional<qint64> price = prices.*(row.price)) {
            return DisplayPrice{*price, row.period};
        }
    }
    return std::nullopt;
}

ContentView content(const std::optional<QString>& description)
{
    if (!description || description->isEmpty()) {
        return {};
    }
    if (std::optional<QList<PlanFeature>> features = planFeatures(*description)) {
        return {ContentKind::features, std::move(*features)};
    }
    return {ContentKind::html, {}};
}

// Text without tags is escaped and its line breaks are kept as br tags. Text with inline tags only
// gets the br tags but no escaping. Once a tag that shapes lines occurs, the text is returned
// unchanged, since its line breaks are then mere source layout.
QString descriptionHtml(const QString& description)
{
    // A letter, an exclamation mark or a slash must follow the bracket directly, so "3 < 5"
    // remains plain text.
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z!/][^>]*>"));
    // The closing word boundary keeps longer names apart, so thead does not pass as th.
    static const QRegularExpression lineMarkup(
        QStringLiteral("<\\s*/?\\s*(br|p|div|li|ul|ol|dl|dt|dd|tr|td|th|table|h[1-6]|pre|blockquote|hr)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The two-character break comes first, so that it yields one br tag and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QString br = QStringLiteral("<br>");
    if (!tag.match(description).hasMatch()) {
        // Escaping comes first; the other way round it would escape the inserted br tags as well.
        return description.toHtmlEscaped().replace(lineBreak, br);
    }
    if (!lineMarkup.match(description).hasMatch()) {
        return QString(description).replace(lineBreak, br);
    }
    return description;
}

int listColumns(int width)
{
    return width > 600 ? 2 : 1;
}

QColor cardColor(int index)
{
    const int count = static_cast<int>(kCardColors.size());
    // The remainder of a negative index is negative in C++, so the count is added and the
    // remainder taken again: -1 gives 29, and 30 gives 0.
    return QColor::fromRgba(kCardColors[static_cast<size_t>(((index % count) + count) % count)]);
}

std::optional<qint64> trafficGb(const std::optional<qint64>& transferEnable)
{
    return transferEnable && *transferEnable != 0 ? transferEnable : std::nullopt;
}

// The subscription must be for this very plan, not yet expired, and at least 80 % used. Missing
// information, a missing reset price or a missing expiry time refuses.
bool resetEligible(const std::optional<SubscribeInfo>& info, const PlanDetail& plan, qint64 nowSeconds)
{
    if (!info || !plan.prices.resetPrice) {
        return false;
    }
    const qint64 planId = info->planIdOrZero();
    if (planId < 1 || planId != plan.id) {
        return false;
    }
    // The expiry second itself still counts as valid.
    if (!info->expiredAt || plan.renew != 1 || nowSeconds > *info->expiredAt) {
        return false;
    }
    // Also keeps the division below from a zero divisor.
    if (info->transferEnable <= 0) {
        return false;
    }
    // Each counter becomes a double before the addition, so the sum cannot overflow an integer.
    // With u 30, d 50 and a limit of 100 the ratio is 0.8, which is enough.
    return (double(info->u) + double(info->d)) / double(info->transferEnable) >= 0.8;
}

QList<PriceOption> priceOptions(const PlanDetail& plan, const std::optional<SubscribeInfo>& info, qint64 nowSeconds)
{
    QList<PriceOption> options;
    for (const PeriodRow& row : kPeriods) {
        const std::optional<qint64> price = plan.prices.*(row.price);
        if (!price) {
            continue;
        }
        PriceOption option{row.period, *price};
        // Until the subscription is known, the reset option is loading: drawn but not selectable.
        // If it then proves not eligible it is neither, yet it stays in the list, so an index must
        // not be taken for a position on screen.
        if (row.period == Period::reset) {
            option.isLoading = !info.has_value();
            option.shouldShow = resetEligible(info, plan, nowSeconds);
        }
        options.append(option);
    }
    return options;
}

bool isDrawn(const PriceOption& option)
{
    return option.period != Period::reset || option.shouldShow || option.isLoading;
}

bool isSelectable(const PriceOption& option)
{
    return option.period != Period::reset || (option.shouldShow && !option.isLoading);
}

// Keeps the choice while it is valid, otherwise falls back to the first selectable option. If the
// chosen reset package stops being eligible, a list that starts with a month price returns 0.
// Nothing selectable gives no value.
std::optional<int> selection(const QList<PriceOption>& options, std::optional<int> chosen)
{
    if (chosen && *chosen >= 0 && *chosen < options.size() && isSelectable(options.at(*chosen))) {
        return chosen;
    }
    const auto first = std::find_if(options.cbegin(), options.cend(), isSelectable);
    if (first == options.cend()) {
        return std::nullopt;
    }
    return static_cast<int>(first - options.cbegin());
}

int optionColumns(int width)
{
    return width > 600 ? 3 : 2;
}

std::optional<qint64> perMonth(const PriceOption& option)
{
    const int count = months(option.period);
    if (count == 0) {
        return std::nullopt;
    }
    // Whole cents, halves away from zero, without leaving integers.
    const qint64 price = option.price;
    const qint64 whole = price / count;
    const qint64 rest = price % count;
    // Compares twice the remainder with the divisor: 15 over 6 months is 2 with 3 left, and 6 >= 6
    // rounds to 3. For -15 it is -2 with -3 left, giving -3.
    if (2 * (rest < 0 ? -rest : rest) >= count) {
        return price < 0 ? whole - 1 : whole + 1;
    }
    return whole;
}

std::optional<QString> couponInputError(const QString& text)
{
    return text.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("couponCodeInput")) : std::nullopt;
}

// Discounts are remembered by price for one coupon code at a time. Another code, or a call without
// a coupon, empties the memo.
qint64 DiscountMemo::price(const std::optional<Coupon>& coupon, qint64 price)
{
    if (!coupon) {
        m_prices.clear();
        m_code.reset();
        return price;
    }
    if (m_code != coupon->code) {
        m_prices.clear();
        m_code = coupon->code;
    }
    if (const auto it = m_prices.constFind(price); it != m_prices.constEnd()) {
        return *it;
    }
    const qint64 discounted = coupon->calculateDiscountedPrice(price);
    m_prices.insert(price, discounted);
    return discounted;
}

// Goes by the wording of the panel's message, in Chinese or English; the English phrases match in
// any letter case.
bool isBlockedByPendingOrder(const QString& failureText)
{
    if (failureText.contains(QStringLiteral("未付款")) || failureText.contains(QStringLiteral("开通中"))) {
        return true;
    }
    const QString lower = failureText.toLower();
    return lower.contains(QLatin1String("waiting payment")) || lower.contains(QLatin1String("unpaid")) ||
        lower.contains(QLatin1String("opening service"));
}

// Orders of the given plan come before newer ones of other plans; the others serve only when this
// plan has none pending.
std::optional<Order> pendingOrder(const QList<Order>& orders, qint64 planId)
{
    QList<Order> pending;
    std::copy_if(orders.cbegin(), orders.cend(), std::back_inserter(pending),
        [](const Order& order) { return order.status == 0 || order.status == 1; });
    if (pending.isEmpty()) {
        return std::nullopt;
    }
    QList<Order> ofPlan;
    std::copy_if(pending.cbegin(), pending.cend(), std::back_inserter(ofPlan),
        [planId](const Order& order) { return order.planId == planId; });
    // Refers to one of the local lists without copying it; the chosen order is copied into the
    // result before they go.
    const QList<Order>& from = ofPlan.isEmpty() ? pending : ofPlan;
    // The newest; of orders made in the same second, the first the panel listed.
    return *std::max_element(from.cbegin(), from.cend(),
        [](const Order& a, const Order& b) { return a.createdAt < b.createdAt; });
}

// Adds the deductions back to the total: 700 with a discount of 200 and a balance of 100 gives
// 1000. Handling is left out here and counts only in toPay.
qint64 PendingAmounts::original() const
{
    return Saturating::sum({total, discount, balance, surplus});
}

qint64 PendingAmounts::toPay() const
{
    return Saturating::sum({total, handling});
}

PendingAmounts pendingAmounts(const Order& order, const std::optional<OrderDetail>& detail)
{
    // The detail's amount wins even when it is 0; the order's is used only where the detail has
    // none, and 0 where neither has one.
    const auto pick = [&detail](std::optional<qint64> OrderDetail::*inDetail, const std::optional<qint64>& inOrder) {
        if (detail && (*detail).*inDetail) {
            return *((*detail).*inDetail);
        }
        return inOrder.value_or(0);
    };
    PendingAmounts amounts;
    amounts.total = detail ? detail->totalAmount : order.totalAmount;
    amounts.handling = pick(&OrderDetail::handlingAmount, order.handlingAmount);
    amounts.discount = pick(&OrderDetail::discountAmount, order.discountAmount);
    amounts.surplus = pick(&OrderDetail::surplusAmount, order.surplusAmount);
    amounts.balance = pick(&OrderDetail::balanceAmount, order.balanceAmount);
    return amounts;
}

DialogWidth pendingDialogWidth(int windowWidth)
{
    // The limits apply in turn, the floor of 280 last, so it overrides the margin: a window of 300
    // gives 268, raised to 280. A window of 1000 gives 968, cut to 640.
    int limit = std::max(0, windowWidth - 32);
    limit = std::min(limit, windowWidth >= 900 ? 640 : 520);
    limit = std::max(limit, 280);
    return {limit, limit < 380};
}

}  // namespace PlansRules

}  // namespace veskar
