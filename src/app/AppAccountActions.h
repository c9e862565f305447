#pragma once

#include "pages/account/AccountActions.h"

namespace veskar {

class Application;

/// What the account screens ask of the running application: the orders, tickets, customer
/// service and plan screens of their areas, by their named routes, and the account's sign-out.
class AppAccountActions final : public AccountActions {
public:
    explicit AppAccountActions(Application& application) : m_application(application) { }

    bool has(AccountEntry entry) const override;
    void open(AccountEntry entry, QWidget* context) override;
    void openPlans() override;
    void openPlanDetail(QWidget* context, qint64 planId) override;
    void notifyPaymentSuccess() override;
    QCoro::Task<void> forgetStoredPassword() override;
    QCoro::Task<void> logout() override;
    void log(const QString& text) override;

private:
    Application& m_application;
};

}  // namespace veskar
