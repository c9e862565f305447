#pragma once

#include "pages/shared/StatusTone.h"
#include "panel/Order.h"
#include "panel/PaymentMethod.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace veskar {

/// What the payment page, its dialogs and the order list decide: amounts with the payment
/// method's fees, which rows show, what an order's status and period read as, and what comes
/// of asking the panel whether an order is paid. Texts are catalogue keys; the screens look
/// them up. All amounts are whole cents.
namespace OrdersRules {

// --- Fees and the amount to pay ---

/// The percentage fee as a number: the trimmed text read as a decimal; none when absent, empty
/// or not a finite number.
std::optional<double> feePercent(const std::optional<QString>& text);
/// The fixed fee in cents: the trimmed text read as a whole number; none otherwise ("1.5").
std::optional<qint64> feeFixed(const std::optional<QString>& text);
/// The base with the method's fees: the percentage of the base rounded once to whole cents
/// (halves away from zero), plus the fixed fee. No method: the base. Never overflows.
qint64 payAmount(qint64 base, const std::optional<PaymentMethod>& method);
/// The fee line of a method card after `label` and ": ": the percentage as written and the
/// fixed fee in money, each only above 0, joined by " + "; "¥0.00" when neither.
QString feeLine(const PaymentMethod& method, const QString& label);

/// The amounts to pay the page has worked out, so each base and method is computed once. The
/// key holds the fees as well: methods loaded again with other fees give their new amount.
class PayAmountCache {
public:
    qint64 amount(qint64 base, const std::optional<PaymentMethod>& method);
    int computed() const { return m_computed; }

private:
    QHash<QString, qint64> m_amounts;
    int m_computed = 0;
};

// --- The payment page's order information ---

struct PaymentInputs {
    QString tradeNo;
    std::optional<QString> couponCode;
    qint64 originalPrice = 0;
    qint64 amountDue = 0;
    bool operator==(const PaymentInputs&) const = default;
};

/// The colour of an order status value.
using StatusTone = veskar::StatusTone;

struct PaymentInfoView {
    bool originalStruck = false;  // it differs from the amount due
    std::optional<qint64> surplus;  // the deduction rows, each only above 0
    std::optional<qint64> discount;
    std::optional<qint64> balance;
    std::optional<qint64> handling;
    bool showAmountToPay = false;
    std::optional<qint64> status;  // the detail's, when loaded
    StatusTone statusTone = StatusTone::normal;
    bool operator==(const PaymentInfoView&) const = default;
};
/// The base of the amount to pay: the detail's total once loaded, else the amount due.
qint64 paymentBase(const PaymentInputs& inputs, const std::optional<OrderDetail>& detail);
PaymentInfoView paymentInfo(const PaymentInputs& inputs, const std::optional<OrderDetail>& detail);

/// The plan-change question's message key before paying, or none when the order is no plan
/// change (or its detail is not loaded).
std::optional<QString> planChangeMessageKey(const std::optional<OrderDetail>& detail);

/// A payment address the browser may open: http or https with a host; none for anything
/// else, which fails the payment.
std::optional<QUrl> paymentAddress(const QString& data);

// --- "I have paid" ---

struct PaidCheckEffect {
    QString snackbarKey;  // empty: no message
    bool closeDialog = false;
    bool paid = false;  // the success action runs
    bool operator==(const PaidCheckEffect&) const = default;
};
/// What the order's status (−1: none could be had) does to the dialog.
PaidCheckEffect paidCheckEffect(qint64 status);

// --- Order status and period words ---

/// "waitingPayment" .. "deduction"; "unknownStatus" for any other value.
QString statusKey(qint64 status);
/// The order list's status colours.
StatusTone listStatusTone(qint64 status);
/// The order list's period words, by exact match of the price field; "unknownPeriod" else.
QString listPeriodKey(const QString& period);
/// The pending-order dialog's period words, by what the lower-case period contains; none when
/// nothing matches (the period is shown as it is).
std::optional<QString> loosePeriodKey(const QString& period);

// --- The order list ---

/// Only a waiting order can be paid or cancelled.
bool hasActions(qint64 status);
/// What Pay hands the payment page: the total plus the discount as the original price.
PaymentInputs payInputs(const Order& order);

/// The orders whose cancellation runs, by trade number: a second press while one runs is held
/// back, and other orders may be cancelled meanwhile.
class CancelMap {
public:
    /// False when this order's cancellation already runs.
    bool begin(const QString& tradeNo);
    void end(const QString& tradeNo);
    bool busy(const QString& tradeNo) const { return m_running.contains(tradeNo); }

private:
    QSet<QString> m_running;
};

}  // namespace OrdersRules

}  // namespace veskar
