#pragma once

class QWidget;

namespace veskar {

/// What paying and the order list ask of the application.
class OrdersActions {
public:
    virtual ~OrdersActions() = default;

    /// Tells the application a payment went through (the account is fetched again).
    virtual void paymentSucceeded() = 0;
    /// Closes every route above the window's first one (the payment page, its dialogs, a sheet).
    virtual void returnToFirstRoute(QWidget* context) = 0;
};

}  // namespace veskar
