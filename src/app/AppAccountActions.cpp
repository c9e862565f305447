/*
 * Turns the account screens' requests into pushes of named routes or calls on the application's
 * controllers and stores. has() and open() switch over the same three entries, so a screen can ask
 * first whether an entry leads anywhere; an entry added to one switch has to be added to the
 * other.
 */
#include "app/AppAccountActions.h"

#include "app/RouteNames.h"
#include "control/AppController.h"
#include "panel/AppFlowController.h"
#include "panel/PaymentSuccessNotifier.h"
#include "panel/SavedCredentials.h"
#include "widgets/NamedRoutes.h"

namespace veskar {

bool AppAccountActions::has(AccountEntry entry) const
{
    // Every screen of another area the account centre leads to is in this build.
    switch (entry) {
    case AccountEntry::orders:
    case AccountEntry::tickets:
    case AccountEntry::customerService:
        return true;
    default:
        return false;
    }
}

void AppAccountActions::open(AccountEntry entry, QWidget*)
{
    switch (entry) {
    case AccountEntry::orders:
        push(m_routes, RouteNames::orders);
        break;
    case AccountEntry::tickets:
        push(m_routes, RouteNames::tickets);
        break;
    case AccountEntry::customerService:
        push(m_routes, RouteNames::customerService);
        break;
    // Entries for which has() answers false are ignored here, so opening one without asking first
    // changes nothing.
    default:
        break;
    }
}

void AppAccountActions::openPlans()
{
    push(m_routes, RouteNames::plans);
}

void AppAccountActions::openPlanDetail(QWidget*, qint64 planId)
{
    // The id goes along as the route's argument, telling the detail screen which plan to show.
    push(m_routes, RouteNames::planDetail, planId);
}

void AppAccountActions::notifyPaymentSuccess()
{
    m_payments.notifyPaymentSuccess();
}

QCoro::Task<void> AppAccountActions::forgetStoredPassword()
{
    auto forgetting = m_credentials.forgetPassword();
    co_await std::move(forgetting);
}

QCoro::Task<void> AppAccountActions::logout()
{
    auto leaving = m_flow.logout();
    co_await std::move(leaving);
}

void AppAccountActions::log(const QString& text)
{
    m_controller.log(text);
}

}  // namespace veskar
