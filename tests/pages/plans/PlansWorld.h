/*
 * Lets tests of the plan screens decide what the panel answers and when. A request first records
 * itself, then waits at an AnswerGate, and only then reads the field it answers from, so a test
 * can count calls, hold an answer back and still change it meanwhile. A missing value makes the
 * detail, coupon and subscription requests throw, which reaches the screen as a failed request.
 */
#pragma once

#include "fakes/FakeClock.h"
#include "pages/home/Navigation.h"
#include "pages/orders/OrdersWorld.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"
#include "panel/HttpTypes.h"
#include "panel/SubscribeInfoNotifier.h"
#include "support/StateFixture.h"

#include <exception>
#include <stdexcept>

namespace veskar {

/// The plan screens' surroundings: a store for the navigation, the account's subscription
/// behind a gate, the payment fakes, and the plans panel answered from fixed values.
struct PlansWorld : PlansPanel {
    PlansWorld()
        : f(&navigation), subscribeInfo(
                              [this](bool) -> QCoro::Task<SubscribeResponse> {
                                  // Counted before the gate, while subscriptionAnswers is counted
                                  // after it, so a held request shows as one fetch and no answer.
                                  // A request that ends in the exception below counts as answered
                                  // too.
                                  ++subscriptionFetches;
                                  co_await subscriptionGate.pass();
                                  ++subscriptionAnswers;
                                  if (!subscription) {
                                      throw std::runtime_error("no subscription");
                                  }
                                  co_return SubscribeResponse{*subscription};
                              },
                              clock),
          context{orders.services, *f.selectors, *this, subscribeInfo, orders.context}
    {
        // One clock serves both the order services and the subscription notifier, so a test moves
        // time for both at once.
        orders.services.clockSource = &clock;
        f.providers->viewWidth.set(1000);
    }

    QCoro::Task<PlanResponse> fetchPlans() override
    {
        ++planFetches;
        co_await plansGate.pass();
        // The text takes precedence when plansError is set as well.
        if (plansFailure) {
            throw std::runtime_error(plansFailure->toStdString());
        }
        if (plansError) {
            std::rethrow_exception(plansError);
        }
        co_return PlanResponse{plans};
    }
    QCoro::Task<PlanDetail> fetchPlanDetail(qint64 planId) override
    {
        detailRequests.append(planId);
        co_await detailGate.pass();
        if (!detail) {
            throw std::runtime_error("Exception: plan gone");
        }
        co_return PlanDetail(*detail);
    }
    QCoro::Task<Coupon> checkCoupon(QString code, qint64) override
    {
        couponChecks.append(code);
        // Coupon checks and order creation wait at the gate inside orders, so holding it holds
        // both.
        co_await orders.gate.pass();
        if (!coupon) {
            throw std::runtime_error("invalid");
        }
        co_return Coupon(*coupon);
    }
    QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode) override
    {
        // The marker keeps a missing coupon apart from an empty code.
        created.append({planId, period, couponCode.value_or(QStringLiteral("<none>"))});
        co_await orders.gate.pass();
        if (orderRefusal) {
            throw std::runtime_error(orderRefusal->toStdString());
        }
        co_return QStringLiteral("NEW1");
    }

    struct Created {
        qint64 planId;
        QString period;
        QString coupon;
        bool operator==(const Created&) const = default;
    };

    // Declaration order matters here, since members are initialised in it: f is given navigation,
    // subscribeInfo is given clock, and context refers to f, subscribeInfo and orders.
    Navigation navigation;
    StateFixture f;
    FakeClock clock;
    AnswerGate subscriptionGate;
    SubscribeInfoNotifier subscribeInfo;
    OrdersWorld orders;
    PlansContext context;
    AnswerGate plansGate;
    AnswerGate detailGate;
    QList<Plan> plans;
    std::optional<QString> plansFailure;
    /// A failure as the panel client gives it, thrown as it is.
    std::exception_ptr plansError;
    std::optional<PlanDetail> detail;
    std::optional<Coupon> coupon;
    std::optional<QString> orderRefusal;
    std::optional<SubscribeInfo> subscription;
    int planFetches = 0;
    int subscriptionFetches = 0;
    int subscriptionAnswers = 0;
    QList<qint64> detailRequests;
    QStringList couponChecks;
    QList<Created> created;
};

}  // namespace veskar
