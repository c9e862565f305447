#pragma once

#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QWidget;

namespace veskar {

class ApiService;
class AppController;
class HomeLoading;
class NamedRoutes;
class Navigator;
class PaymentSuccessNotifier;
class ScreenServices;
class StateSelectors;
class SubscribeInfoNotifier;

/// What the plan, payment and order screens work with in the running application: the panel
/// client, the account's subscription and the window's routes.
class HomePlans final : public PlansPanel, public OrdersPanel, public OrdersActions {
public:
    /// What the plan and order screens work with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        ApiService& api;
        AppController& controller;
        StateSelectors& selectors;
        SubscribeInfoNotifier& subscribeInfo;
        PaymentSuccessNotifier& payments;
        /// The home page of the moment, where the plan screens lie.
        const HomeLoading& home;
        /// Where the order list opens.
        Navigator* navigator;
        /// The window's named pages: the payment opens by its route.
        NamedRoutes& routes;
    };

    explicit HomePlans(Parts parts);
    ~HomePlans() override;
    HomePlans(const HomePlans&) = delete;
    HomePlans& operator=(const HomePlans&) = delete;

    const PlansContext& context() const { return m_context; }
    const OrdersContext& orders() const { return m_context.orders; }
    AppController& controller() const { return m_controller; }
    StateSelectors& selectors() const { return m_selectors; }
    const HomeLoading& home() const { return m_home; }
    Navigator* navigator() const { return m_navigator; }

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
    ApiService& m_api;
    AppController& m_controller;
    StateSelectors& m_selectors;
    PaymentSuccessNotifier& m_payments;
    const HomeLoading& m_home;
    QPointer<Navigator> m_navigator;
    NamedRoutes& m_routes;
    PlansContext m_context;
};

/// Registers the named routes "/plans", "/plan_detail" (with the plan's id), "/orders" and
/// "/payment" (with the order).
void registerPlansRoutes(HomePlans& plans, NamedRoutes& routes);
/// Registers "/plans": it shows the plan list of the home navigation through the controller.
void addPlanListRoute(NamedRoutes& routes, AppController& controller, const StateSelectors& selectors);

}  // namespace veskar
