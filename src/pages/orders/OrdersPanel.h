#pragma once

#include "panel/Order.h"
#include "panel/PaymentMethod.h"
#include "panel/PaymentResult.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace veskar {

/// The panel requests of paying and following orders. Failures are thrown; their text is what
/// the user is shown.
class OrdersPanel {
public:
    virtual ~OrdersPanel() = default;

    virtual QCoro::Task<QList<Order>> fetchOrders() = 0;
    virtual QCoro::Task<OrderDetail> fetchOrderDetail(QString tradeNo) = 0;
    /// An empty list when the panel offers none.
    virtual QCoro::Task<QList<PaymentMethod>> fetchPaymentMethods() = 0;
    virtual QCoro::Task<PaymentResult> submitPayment(QString tradeNo, qint64 methodId) = 0;
    /// The order's status; fails when the panel's answer is no integer.
    virtual QCoro::Task<qint64> checkOrderStatus(QString tradeNo) = 0;
    /// True when the panel cancelled the order, false when it refused.
    virtual QCoro::Task<bool> cancelOrder(QString tradeNo) = 0;
};

}  // namespace veskar
