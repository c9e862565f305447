/*
 * Turns payment amounts, order status values and period texts into the figures, flags and
 * catalogue keys that the screens show. Fee texts pass through feePercent() and feeFixed(), which
 * give none for text they cannot read, and payAmount() adds what they found to a base, with its
 * sums held to the 64-bit range. The base comes from paymentBase(), which prefers the loaded
 * detail over what payInputs() took from the order list. The functions depend on their arguments
 * alone; PayAmountCache and CancelMap are the parts that remember something between calls.
 */
#include "pages/orders/OrdersRules.h"

#include "model/DisplayFormat.h"
#include "widgets/IsolatedText.h"

#include <cmath>
#include <limits>

namespace veskar {

namespace OrdersRules {

namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();

// An overflow needs both numbers on the same side of zero, so the sign of b alone tells which end
// was passed: kLargest + 1 gives kLargest, kSmallest + (-1) gives kSmallest.
qint64 addClamped(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? kLargest : kSmallest;
    }
    return sum;
}

// An absent text becomes an empty one, which both number conversions below reject, so absent and
// empty fees end the same way.
QString trimmed(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

bool isPositive(const std::optional<qint64>& amount)
{
    return amount && *amount > 0;
}

}  // namespace

std::optional<double> feePercent(const std::optional<QString>& text)
{
    bool ok = false;
    const double value = trimmed(text).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> feeFixed(const std::optional<QString>& text)
{
    bool ok = false;
    const qint64 value = trimmed(text).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// For a base of 1990 with the fees "2.5" and "30": 1990 * 2.5 / 100 is 49.75, rounded to 50, and
// 1990 + 50 + 30 gives 2070. A fee text that cannot be read counts as 0.
qint64 payAmount(qint64 base, const std::optional<PaymentMethod>& method)
{
    if (!method) {
        return base;
    }
    // The one place a price meets floating point: the percentage, rounded once.
    const double percentFee = std::round(double(base) * feePercent(method->handlingFeePercent).value_or(0) / 100.0);
    qint64 fee = 0;
    // Casting a double outside the qint64 range is undefined, so the fee is held back first;
    // 9.2e18 lies just below the type's limit of about 9.22e18.
    if (percentFee >= 9.2e18) {
        fee = kLargest;
    } else if (percentFee <= -9.2e18) {
        fee = kSmallest;
    } else {
        fee = static_cast<qint64>(percentFee);
    }
    return addClamped(addClamped(base, fee), feeFixed(method->handlingFeeFixed).value_or(0));
}

QString feeLine(const PaymentMethod& method, const QString& label)
{
    QStringList parts;
    const std::optional<double> percent = feePercent(method.handlingFeePercent);
    // The number only decides whether the part appears. What is shown is the trimmed text, so
    // "2.50" stays "2.50%".
    if (percent && *percent > 0) {
        // A figure and its percent sign read left to right together: after Persian words the
        // sign would otherwise stand before the digits ("%0.6").
        const QString figure = trimmed(method.handlingFeePercent) + QLatin1Char('%');
        parts.append(IsolatedText::directionOf(label) == Qt::RightToLeft ? IsolatedText::isolated(figure) : figure);
    }
    const std::optional<qint64> fixed = feeFixed(method.handlingFeeFixed);
    if (fixed && *fixed > 0) {
        parts.append(DisplayFormat::formatCnyFromCents(*fixed));
    }
    if (parts.isEmpty()) {
        parts.append(DisplayFormat::formatCnyFromCents(0));
    }
    return label + QStringLiteral(": ") + parts.join(QStringLiteral(" + "));
}

qint64 PayAmountCache::amount(qint64 base, const std::optional<PaymentMethod>& method)
{
    // With base 1000, method 7 and the fees "2.5" and "30" the key is "1000_7_2.5_30". Without a
    // method it is "1000_0", which cannot meet a method's key, as that holds further underscores
    // even for id 0.
    QString key = QString::number(base) + QLatin1Char('_') + QString::number(method ? method->id : 0);
    if (method) {
        // The fee texts are part of the key: a Retry may bring the same method with new fees.
        key += QLatin1Char('_') + trimmed(method->handlingFeePercent) + QLatin1Char('_') +
            trimmed(method->handlingFeeFixed);
    }
    if (const auto it = m_amounts.constFind(key); it != m_amounts.constEnd()) {
        return *it;
    }
    // Counts misses only; a hit has returned above.
    ++m_computed;
    const qint64 value = payAmount(base, method);
    m_amounts.insert(key, value);
    return value;
}

qint64 paymentBase(const PaymentInputs& inputs, const std::optional<OrderDetail>& detail)
{
    return detail ? detail->totalAmount : inputs.amountDue;
}

PaymentInfoView paymentInfo(const PaymentInputs& inputs, const std::optional<OrderDetail>& detail)
{
    PaymentInfoView view;
    view.originalStruck = inputs.originalPrice != inputs.amountDue;
    view.showAmountToPay = view.originalStruck;
    if (detail) {
        const auto shown = [](const std::optional<qint64>& amount) {
            return isPositive(amount) ? amount : std::nullopt;
        };
        view.surplus = shown(detail->surplusAmount);
        view.discount = shown(detail->discountAmount);
        view.balance = shown(detail->balanceAmount);
        view.handling = shown(detail->handlingAmount);
        // Presence is enough here, unlike in shown(): a discount of 0 gives no row of its own but
        // still brings up the amount to pay.
        view.showAmountToPay = view.showAmountToPay || detail->surplusAmount || detail->discountAmount ||
            detail->balanceAmount || detail->handlingAmount;
        view.status = detail->status;
        // These tones belong to the payment page. The order list uses listStatusTone(), where 0 is
        // amber and 2 is muted.
        switch (detail->status) {
        case 0:
            view.statusTone = StatusTone::primary;
            break;
        case 2:
            view.statusTone = StatusTone::red;
            break;
        case 3:
            view.statusTone = StatusTone::green;
            break;
        default:
            view.statusTone = StatusTone::normal;
            break;
        }
    }
    return view;
}

// A surplus that is absent, 0 or negative picks the second text, so the first appears only when
// there is a deduction to speak of.
std::optional<QString> planChangeMessageKey(const std::optional<OrderDetail>& detail)
{
    if (!detail || detail->type != 3) {
        return std::nullopt;
    }
    return isPositive(detail->surplusAmount) ? QStringLiteral("changePlanConfirm")
                                             : QStringLiteral("changePlanConfirmDesc");
}

std::optional<QUrl> paymentAddress(const QString& data)
{
    // StrictMode makes malformed text invalid instead of repairing it. A well-formed address such
    // as "mailto:a" is still turned away by its scheme.
    const QUrl url(data.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

// Only 1 and 3 count as paid, and they close the dialog without a message. 2 closes it unpaid;
// every other value leaves it open.
PaidCheckEffect paidCheckEffect(qint64 status)
{
    switch (status) {
    case 0:
        return {QStringLiteral("orderPaidWaiting"), false, false};
    case 1:
    case 3:
        return {QString(), true, true};
    case 2:
        return {QStringLiteral("orderCanceled"), true, false};
    case 4:
        return {QStringLiteral("orderDeduction"), false, false};
    default:
        return {QStringLiteral("orderStatusUpdated"), false, false};
    }
}

QString statusKey(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("waitingPayment");
    case 1:
        return QStringLiteral("openingService");
    case 2:
        return QStringLiteral("canceled");
    case 3:
        return QStringLiteral("completed");
    case 4:
        return QStringLiteral("deduction");
    default:
        return QStringLiteral("unknownStatus");
    }
}

StatusTone listStatusTone(qint64 status)
{
    switch (status) {
    case 0:
        return StatusTone::amber;
    case 1:
        return StatusTone::primary;
    case 2:
    case 4:
        return StatusTone::muted;
    case 3:
        return StatusTone::green;
    default:
        return StatusTone::red;
    }
}

QString listPeriodKey(const QString& period)
{
    // Built on the first call and kept. The match includes case, so "Month_Price" gives
    // "unknownPeriod".
    static const QHash<QString, QString> keys{
        {QStringLiteral("month_price"), QStringLiteral("monthPrice")},
        {QStringLiteral("quarter_price"), QStringLiteral("quarterPrice")},
        {QStringLiteral("half_year_price"), QStringLiteral("halfYearPrice")},
        {QStringLiteral("year_price"), QStringLiteral("yearPrice")},
        {QStringLiteral("two_year_price"), QStringLiteral("twoYearPrice")},
        {QStringLiteral("three_year_price"), QStringLiteral("threeYearPrice")},
        {QStringLiteral("onetime_price"), QStringLiteral("oneTimePrice")},
        {QStringLiteral("reset_price"), QStringLiteral("resetPrice")},
    };
    return keys.value(period, QStringLiteral("unknownPeriod"));
}

// The order of the tests decides. "half_year_price" contains "year" and then "half", giving
// "halfYear"; "year_price" passes through the first year block with no match and is caught by the
// last test. Testing for the plain year first would hide the longer periods.
std::optional<QString> loosePeriodKey(const QString& period)
{
    const QString p = period.toLower();
    const auto has = [&p](const char* part) {
        return p.contains(QLatin1String(part));
    };
    if (has("reset")) {
        return QStringLiteral("resetPrice");
    }
    if (has("onetime") || has("one_time")) {
        return QStringLiteral("oneTime");
    }
    if (has("year")) {
        if (has("two")) {
            return QStringLiteral("twoYear");
        }
        if (has("three")) {
            return QStringLiteral("threeYear");
        }
        if (has("half")) {
            return QStringLiteral("halfYear");
        }
    }
    if (has("quarter")) {
        return QStringLiteral("quarter");
    }
    if (has("month")) {
        return QStringLiteral("month");
    }
    if (has("year")) {
        return QStringLiteral("year");
    }
    return std::nullopt;
}

bool hasActions(qint64 status)
{
    return status == 0;
}

// A total of 900 with a discount of 100 gives an original price of 1000 and an amount due of 900;
// paymentInfo() strikes the original because the two differ.
PaymentInputs payInputs(const Order& order)
{
    return {order.tradeNo, std::nullopt, addClamped(order.totalAmount, order.discountAmount.value_or(0)),
        order.totalAmount};
}

// Each begin() that returns true needs an end() on success and failure alike, or that order stays
// busy.
bool CancelMap::begin(const QString& tradeNo)
{
    if (m_running.contains(tradeNo)) {
        return false;
    }
    m_running.insert(tradeNo);
    return true;
}

void CancelMap::end(const QString& tradeNo)
{
    m_running.remove(tradeNo);
}

}  // namespace OrdersRules

}  // namespace veskar
