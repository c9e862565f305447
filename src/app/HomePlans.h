#pragma once

#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace veskar {

class AppController;
class Application;
class NamedRoutes;
class StateSelectors;

/// What the plan, payment and order screens work with in the running application: the panel
/// client, the account's subscription and the window's routes.
class HomePlans final : public PlansPanel, public OrdersPanel, public OrdersActions {
public:
    explicit HomePlans(Application& application);
    ~HomePlans() override;
    HomePlans(const HomePlans&) = delete;
    HomePlans& operator=(const HomePlans&) = delete;

    const PlansContext& context() const { return m_context; }
    const OrdersContext& orders() const { return m_context.orders; }

    QCoro::Task<PlanResponse> fetchPlans() override;
    QCoro::Task<PlanDetail> fetchPlanDetail(qint64 planId) override;
    QCoro::Task<Coupon> checkCoupon(QString code, qint64 planId) override;
    QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode) override;
    QCoro::Task<QList<Order>> fetchOrders() override;
    QCoro::Task<OrderDetail> fetchOrderDetail(QString tradeNo) override;
    QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods() override;
    QCoro::Task<PaymentResult> submitPayment(QString tradeNo, qint64 methodId) override;
    QCoro::Task<qint64> checkOrderStatus(QString tradeNo) override;
    QCoro::Task<bool> cancelOrder(QString tradeNo) override;

    void openPayment(QWidget* context, const OrdersRules::PaymentInputs& inputs) override;
    void paymentSucceeded() override;
    void returnToFirstRoute(QWidget* context) override;

private:
    Application& m_application;
    PlansContext m_context;
};

/// Registers the plan list as the page of the navigation's "plans" entry, and the named routes
/// "/plans", "/plan_detail" (with the plan's id), "/orders" and "/payment" (with the order).
void registerPlansPage(Application& application);
/// Registers "/plans": it shows the plan list of the home navigation through the controller.
void addPlanListRoute(NamedRoutes& routes, AppController& controller, const StateSelectors& selectors);

}  // namespace veskar
