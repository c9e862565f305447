#pragma once

#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"

#include <QCoro/QCoroTask>
#include <QObject>

class QWidget;

namespace veskar {

class Application;

/// What the plan, payment and order screens work with in the running application: the panel
/// client, the account's subscription and the window's routes.
/// One per application, made on first use.
class HomePlans : public QObject, public PlansPanel, public OrdersPanel, public OrdersActions {
    Q_OBJECT
public:
    static HomePlans& of(Application& application);
    ~HomePlans() override;

    const PlansContext& context() const { return m_context; }
    const OrdersContext& orders() const { return m_context.orders; }

    QCoro::Task<PlanResponse> fetchPlans() override;
    QCoro::Task<PlanDetail> fetchPlanDetail(qint64 planId) override;
    QCoro::Task<Coupon> checkCoupon(QString code, qint64 planId) override;
    QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode) override;
    QCoro::Task<QList<Order>> fetchOrders() override;
    QCoro::Task<OrderDetail> fetchOrderDetail(QString tradeNo) override;
    QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods() override;
    QCoro::Task<std::optional<QByteArray>> fetchMethodIcon(QUrl url, qint64 maxBytes) override;
    QCoro::Task<PaymentResult> submitPayment(QString tradeNo, qint64 methodId) override;
    QCoro::Task<qint64> checkOrderStatus(QString tradeNo) override;
    QCoro::Task<bool> cancelOrder(QString tradeNo) override;

    void paymentSucceeded() override;
    void returnToFirstRoute(QWidget* context) override;

private:
    explicit HomePlans(Application& application);

    Application& m_application;
    PlansContext m_context;
};

/// Registers the plan list as the page of the navigation's "plans" entry.
void registerPlansPage(Application& application);
/// Shows the plan list of the navigation; nothing when the navigation has no such entry.
void openPlansPage(Application& application);
/// Fetches the plan with a progress dialog and opens its detail page; on failure, the plan list.
void openPlanDetail(Application& application, QWidget* context, qint64 planId);
/// Opens the order list in a side sheet over the window around `context`.
void openOrderList(Application& application, QWidget* context);

}  // namespace veskar
