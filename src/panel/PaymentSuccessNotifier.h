#pragma once

#include <QObject>

namespace veskar {

/// Tells the home page that a payment went through: every call flips the value, so each one is
/// a change its watchers see.
class PaymentSuccessNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool value() const { return m_value; }
    void notifyPaymentSuccess();

signals:
    void changed();

private:
    bool m_value = false;
};

}  // namespace veskar
