#pragma once

#include "pages/account/AccountRules.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace veskar {

/// What the account screens ask of the application: the screens of other areas and the
/// account's sign-out.
class AccountActions {
public:
    virtual ~AccountActions() = default;

    /// Whether the entry's screen exists in this build (the orders, tickets and customer
    /// service entries; the account centre's own pages are always there).
    virtual bool has(AccountEntry entry) const = 0;
    /// Opens the entry's screen from the widget.
    virtual void open(AccountEntry entry, QWidget* context) = 0;
    /// The plan list page of the navigation; nothing when the navigation has none.
    virtual void openPlans() = 0;
    /// The detail of the subscription's plan (the renewal).
    virtual void openPlanDetail(QWidget* context, qint64 planId) = 0;
    /// Tells the application that the account's plan, traffic or balance may have changed.
    virtual void notifyPaymentSuccess() = 0;
    /// Drops the password kept for automatic sign-in.
    virtual QCoro::Task<void> forgetStoredPassword() = 0;
    /// Ends the signed-in state and shows the sign-in screen.
    virtual QCoro::Task<void> logout() = 0;
    /// The client's own log line.
    virtual void log(const QString& text) = 0;
};

}  // namespace veskar
