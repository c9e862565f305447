/*
 * Ties each of the account's lists to the request that fills it, and empties them together at
 * sign-out.
 */
#include "panel/AccountLists.h"

#include "panel/ApiService.h"

namespace veskar {

namespace {

AccountLists::Fetches fromPanel(ApiService& api)
{
    // The functions hold the client by reference, so it must outlive the lists built from them.
    AccountLists::Fetches f;
    f.plans = [&api] {
        return api.fetchPlans();
    };
    f.orders = [&api] {
        return api.fetchOrders();
    };
    f.tickets = [&api] {
        return api.fetchTickets();
    };
    f.notices = [&api] {
        return api.fetchNotices();
    };
    f.inviteCodes = [&api] {
        return api.fetchInviteCodes();
    };
    f.paymentMethods = [&api] {
        return api.fetchPaymentMethods();
    };
    return f;
}

}  // namespace

AccountLists::AccountLists(Fetches fetches)
    : m_plans(std::move(fetches.plans)), m_orders(std::move(fetches.orders)), m_tickets(std::move(fetches.tickets)),
      m_notices(std::move(fetches.notices)), m_inviteCodes(std::move(fetches.inviteCodes)),
      m_paymentMethods(std::move(fetches.paymentMethods))
{ }

AccountLists::AccountLists(ApiService& api) : AccountLists(fromPanel(api))
{ }

void AccountLists::clear()
{
    // A list added to the class needs its clear here too, or the former account's data would stay
    // after sign-out.
    m_plans.clear();
    m_orders.clear();
    m_tickets.clear();
    m_notices.clear();
    m_inviteCodes.clear();
    m_paymentMethods.clear();
}

}  // namespace veskar
