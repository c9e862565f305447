#pragma once

#include "pages/account/AccountActions.h"

#include <functional>
#include <map>

namespace veskar {

class Application;

/// What the account screens ask of the running application. The screens of other areas
/// (orders, tickets, customer service, the plan detail) are connected with `connect` as they
/// are built; until then their entries are not shown.
class AppAccountActions final : public AccountActions {
public:
    using Opener = std::function<void(QWidget* context)>;
    using PlanDetailOpener = std::function<void(QWidget* context, qint64 planId)>;

    explicit AppAccountActions(Application& application) : m_application(application) { }

    /// Makes the entry's screen reachable from the account centre.
    void connect(AccountEntry entry, Opener open) { m_openers[entry] = std::move(open); }
    /// The renewal's plan detail; without one the renewal leads to the plan list.
    void connectPlanDetail(PlanDetailOpener open) { m_planDetail = std::move(open); }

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
    std::map<AccountEntry, Opener> m_openers;
    PlanDetailOpener m_planDetail;
};

}  // namespace veskar
