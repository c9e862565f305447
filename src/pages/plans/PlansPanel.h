#pragma once

#include "panel/Coupon.h"
#include "panel/Plan.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// The panel requests of buying a plan. Failures are thrown; their text is what the user is
/// shown (a refused order carries the panel's message).
class PlansPanel {
public:
    virtual ~PlansPanel() = default;

    virtual QCoro::Task<PlanResponse> fetchPlans() = 0;
    virtual QCoro::Task<PlanDetail> fetchPlanDetail(qint64 planId) = 0;
    virtual QCoro::Task<Coupon> checkCoupon(QString code, qint64 planId) = 0;
    /// The new order's trade number; no coupon sends an empty code.
    virtual QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode) = 0;
};

}  // namespace veskar
