#include "app/AppAccountActions.h"

#include "app/Application.h"
#include "pages/auth/SavedCredentials.h"
#include "pages/dashboard/ProxySelectorRules.h"
#include "panel/AppFlowController.h"
#include "panel/PaymentSuccessNotifier.h"
#include "state/AppController.h"
#include "state/StateSelectors.h"

namespace veskar {

bool AppAccountActions::has(AccountEntry entry) const
{
    return m_openers.contains(entry);
}

void AppAccountActions::open(AccountEntry entry, QWidget* context)
{
    const auto found = m_openers.find(entry);
    if (found != m_openers.end()) {
        found->second(context);
    }
}

void AppAccountActions::openPlans()
{
    QList<PageLabel> labels;
    for (const NavigationItem& item : m_application.selectors().homeState.value().navigationItems) {
        labels.append(item.label);
    }
    if (const std::optional<int> index = ProxySelectorRules::plansPageIndex(labels)) {
        m_application.controller().toPage(*index);
    }
}

void AppAccountActions::openPlanDetail(QWidget* context, qint64 planId)
{
    if (m_planDetail) {
        m_planDetail(context, planId);
        return;
    }
    openPlans();
}

void AppAccountActions::notifyPaymentSuccess()
{
    m_application.payments().notifyPaymentSuccess();
}

QCoro::Task<void> AppAccountActions::forgetStoredPassword()
{
    auto forgetting = m_application.credentials().forgetPassword();
    co_await std::move(forgetting);
}

QCoro::Task<void> AppAccountActions::logout()
{
    auto leaving = m_application.flow().logout();
    co_await std::move(leaving);
}

void AppAccountActions::log(const QString& text)
{
    m_application.controller().log(text);
}

}  // namespace veskar
