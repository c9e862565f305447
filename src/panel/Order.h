/*
 * Declares the full order, the list answer around it and the reduced detail for following a
 * payment. They are value records filled by their static `fromJson`; the first two can also be
 * written back with `toJson`.
 */
#pragma once

#include "panel/Plan.h"

namespace veskar {

/// One order (money in cents); read tolerantly, with a plan always present.
struct Order {
    std::optional<qint64> inviteUserId;
    qint64 planId = 0;
    std::optional<qint64> couponId;
    std::optional<qint64> paymentId;
    qint64 type = 0;
    QString period;
    QString tradeNo;
    std::optional<QString> callbackNo;
    // In cents, so 1250 means 12.50; the optional amounts below keep "not given" apart from 0.
    qint64 totalAmount = 0;
    std::optional<qint64> handlingAmount;
    std::optional<qint64> discountAmount;
    std::optional<qint64> surplusAmount;
    std::optional<qint64> refundAmount;
    std::optional<qint64> balanceAmount;
    std::optional<QList<qint64>> surplusOrderIds;
    qint64 status = 0;
    qint64 commissionStatus = 0;
    qint64 commissionBalance = 0;
    std::optional<qint64> actualCommissionBalance;
    std::optional<qint64> paidAt;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    // Its id can differ from `planId`, because a plan object's own id wins over "plan_id".
    Plan plan;

    static Order fromJson(const Json& object);
    Json toJson() const;
};

// `data` is required, so an answer without it is not taken for an empty list.
struct OrderResponse {
    QList<Order> data;

    static OrderResponse fromJson(const Json& object);
    Json toJson() const;
};

/// One order as the payment page follows it.
struct OrderDetail {
    qint64 type = 0;
    qint64 totalAmount = 0;
    std::optional<qint64> handlingAmount;
    std::optional<qint64> discountAmount;
    std::optional<qint64> surplusAmount;
    std::optional<qint64> balanceAmount;
    qint64 status = 0;

    static OrderDetail fromJson(const Json& object);
    QString getStatusText() const;
};

}  // namespace veskar
