#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

class QWidget;

namespace veskar {

/// What paying and the order list ask of the application.
class OrdersActions {
public:
    virtual ~OrdersActions() = default;

    /// Opens a payment address in the browser; false when it is no web link or could not open.
    virtual bool openLink(const QUrl& url) = 0;
    /// Asks a question with a cancel and a confirm button; true only on confirm.
    virtual QCoro::Task<bool> confirm(QWidget* context, QString title, QString message, QString confirmText) = 0;
    /// Tells the application a payment went through (the account is fetched again).
    virtual void paymentSucceeded() = 0;
    /// Closes every route above the window's first one (the payment page, its dialogs, a sheet).
    virtual void returnToFirstRoute(QWidget* context) = 0;
    /// The closing message over the home page once a payment returned there.
    virtual void showBuySuccess(QWidget* context) = 0;
    virtual void copyText(const QString& text) = 0;
};

}  // namespace veskar
