#pragma once

#include "pages/orders/OrdersRules.h"

class QWidget;

namespace veskar {

/// What paying and the order list ask of the application, and what a screen of another area
/// asks to pay for an order it made.
class OrdersActions {
public:
    virtual ~OrdersActions() = default;

    /// Opens the payment page of an order over the window around `context`.
    virtual void openPayment(QWidget* context, const OrdersRules::PaymentInputs& inputs) = 0;
    /// Tells the application a payment went through (the account is fetched again).
    virtual void paymentSucceeded() = 0;
    /// Closes every route above the window's first one (the payment page, its dialogs, a sheet).
    virtual void returnToFirstRoute(QWidget* context) = 0;
};

}  // namespace veskar
