#pragma once

#include "pages/orders/OrdersRules.h"
#include "panel/Order.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace veskar {

class LoadedPage;
struct OrdersContext;

/// The account's orders as the panel lists them, one card each; a waiting order can be paid
/// or cancelled, and a trade number copied. Loads when it is made.
class OrderListPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit OrderListPage(const OrdersContext& context, QWidget* parent = nullptr);
    ~OrderListPage() override;

    /// Opens the list in a side sheet titled "Orders" (a full page in the mobile view).
    static OrderListPage* open(QWidget* context, const OrdersContext& orders);

    QCoro::Task<> fetchOrders();
    const QList<Order>& orders() const { return m_orders; }

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    QCoro::Task<> cancelOrder(Order order);
    void pay(const Order& order);
    void rebuild();
    void snackbar(const QString& text, int ms = 4000);

    const OrdersContext& m_context;
    QList<Order> m_orders;
    OrdersRules::CancelMap m_cancelling;
    LoadedPage* m_view = nullptr;  // its failure: the panel's reason
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
};

}  // namespace veskar
