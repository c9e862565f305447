#pragma once

#include "panel/Order.h"
#include "widgets/DialogSurface.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veskar {

struct OrdersContext;

/// The order the panel holds a new one back for: its amounts, with Pay now and Cancel. It
/// fetches the order once, when it opens; a tap outside closes it.
class PendingOrderDialog : public DialogSurface {
    Q_OBJECT
public:
    PendingOrderDialog(const OrdersContext& orders, qint64 planId, QWidget* opener, QWidget* parent = nullptr);

    /// Opens the dialog over the window around `opener` (the plan detail page); none when
    /// `opener` is not shown in one.
    static PendingOrderDialog* open(QWidget* opener, const OrdersContext& orders, qint64 planId);

    /// The width limit for the window's width; the dialog's layer centres it by this width.
    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> load();
    /// The order's rows, or the line saying why there are none, once it has loaded.
    void showBody();
    QCoro::Task<> cancelOrder();
    void payNow();
    void setBusy(bool busy);
    void layoutButtons();

    const OrdersContext& m_orders;
    const qint64 m_planId;
    QPointer<QWidget> m_opener;
    std::optional<Order> m_order;
    std::optional<OrderDetail> m_detail;
    bool m_loaded = false;
    std::optional<QString> m_failure;
    bool m_busy = false;
    QLabel* m_title = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_pay = nullptr;
    int m_widthLimit = 0;
};

}  // namespace veskar
