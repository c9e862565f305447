#pragma once

#include "pages/orders/OrdersRules.h"
#include "panel/Order.h"
#include "panel/PaymentMethod.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veskar {

class AmountRows;
class LoadedPage;
class PaymentWaitDialog;
struct OrdersContext;

/// Pays one order the panel has made: its amounts, the payment methods with their fees, and
/// the pay button. The panel's answer pays at once, shows a QR code, or opens a payment address
/// in the browser; both waiting dialogs let the user confirm the payment or give up the order.
class PaymentPage : public Themed<QWidget> {
    Q_OBJECT
public:
    PaymentPage(const OrdersContext& context, OrdersRules::PaymentInputs inputs, QWidget* parent = nullptr);
    ~PaymentPage() override;

    /// Pushes the page, in its own title bar, on the window's navigator around `context`.
    static PaymentPage* open(QWidget* context, const OrdersContext& orders, const OrdersRules::PaymentInputs& inputs);

    const OrdersContext& context() const { return m_context; }
    const OrdersRules::PaymentInputs& inputs() const { return m_inputs; }
    /// The amount the pay button asks for now.
    qint64 amountToPay();
    /// Chooses a payment method (a tap on its card).
    void chooseMethod(qint64 methodId);

    // What the waiting dialogs run.
    /// The order's status, or −1 when none could be had.
    QCoro::Task<qint64> checkOrderStatus();
    /// Asks first (a payment may be under way), then cancels the order.
    QCoro::Task<> thinkAgain(PaymentWaitDialog* dialog);
    /// The order is paid: the account follows and the window returns to its first route.
    void paid();

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    QCoro::Task<> loadInitialData();
    QCoro::Task<> fetchOrderDetail();
    QCoro::Task<> fetchPaymentMethods();
    QCoro::Task<> fetchMethodIcon(qint64 methodId, QString address);
    QCoro::Task<> submitPayment();
    QCoro::Task<> paidAtOnce();
    void openPaymentAddress(const QString& answer);
    void retry();
    void refresh();
    bool isBusy() const;
    void rebuildMethods();
    std::optional<PaymentMethod> selectedMethod() const;
    void snackbar(const QString& text, int ms = 4000, bool error = false);

    const OrdersContext& m_context;
    const OrdersRules::PaymentInputs m_inputs;
    // Only the methods' answer ends the load; its failure is the panel's reason, and the
    // catalogue key of the failure's line is kept beside it.
    /// An action on the order runs (paying, checking, cancelling): the page shows loading over
    /// what it had, keeping a failure it showed.
    bool m_busy = false;
    bool m_submitting = false;
    QString m_errorKey;
    QList<PaymentMethod> m_methods;
    // The methods' own pictures by method id; a null one while it is fetched or when it failed.
    QHash<qint64, QImage> m_icons;
    std::optional<OrderDetail> m_detail;
    std::optional<qint64> m_selected;
    OrdersRules::PayAmountCache m_amounts;

    LoadedPage* m_view = nullptr;
    QLabel* m_infoTitle = nullptr;
    AmountRows* m_info = nullptr;
    QLabel* m_methodsTitle = nullptr;
    QVBoxLayout* m_methodsColumn = nullptr;
    QList<QWidget*> m_methodCards;
    QPushButton* m_pay = nullptr;
    QList<QLabel*> m_instructions;
};

}  // namespace veskar
