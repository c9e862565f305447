#pragma once

#include "pages/account/AccountActions.h"

namespace veskar {

class AppController;
class AppFlowController;
class NamedRoutes;
class PaymentSuccessNotifier;
class SavedCredentials;

/// What the account screens ask of the running application: the orders, tickets, customer
/// service and plan screens of their areas, by their named routes, and the account's sign-out.
class AppAccountActions final : public AccountActions {
public:
    AppAccountActions(NamedRoutes& routes, AppController& controller, AppFlowController& flow,
        SavedCredentials& credentials, PaymentSuccessNotifier& payments)
        : m_routes(routes), m_controller(controller), m_flow(flow), m_credentials(credentials), m_payments(payments)
    { }

    bool has(AccountEntry entry) const override;
    void open(AccountEntry entry, QWidget* context) override;
    void openPlans() override;
    void openPlanDetail(QWidget* context, qint64 planId) override;
    void notifyPaymentSuccess() override;
    QCoro::Task<void> forgetStoredPassword() override;
    QCoro::Task<void> logout() override;
    void log(const QString& text) override;

private:
    NamedRoutes& m_routes;
    AppController& m_controller;
    AppFlowController& m_flow;
    SavedCredentials& m_credentials;
    PaymentSuccessNotifier& m_payments;
};

}  // namespace veskar
