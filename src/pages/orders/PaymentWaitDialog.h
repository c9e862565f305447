#pragma once

#include "widgets/DialogSurface.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace veskar {

class PaymentPage;

/// Waits while the user pays: with a QR code of the payment data to scan, or for a payment
/// address opened in the browser. "I have paid" asks the panel for the order's status;
/// "Think again" gives the order up. It does not close on a tap outside.
class PaymentWaitDialog : public DialogSurface {
    Q_OBJECT
public:
    /// `qrData`: the QR code's content; none for the browser's confirmation.
    PaymentWaitDialog(PaymentPage& page, std::optional<QString> qrData, QWidget* parent = nullptr);

    /// Opens the dialog over the page's window; none when the page is not shown in one.
    static PaymentWaitDialog* open(PaymentPage& page, std::optional<QString> qrData);

    bool isChecking() const { return m_checking; }
    /// Whether the QR code could be drawn (false: the failure is shown in its place).
    bool hasQrCode() const { return m_qrDrawn; }

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    QCoro::Task<> checkPaid();
    void setChecking(bool checking);

    QPointer<PaymentPage> m_page;
    std::optional<QString> m_qrData;
    bool m_checking = false;
    bool m_qrDrawn = false;
    QLabel* m_title = nullptr;
    QLabel* m_qr = nullptr;
    QLabel* m_qrFailure = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_checkingText = nullptr;
    QPushButton* m_thinkAgain = nullptr;
    QPushButton* m_paid = nullptr;
};

}  // namespace veskar
