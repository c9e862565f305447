#pragma once

#include "panel/InviteCode.h"
#include "panel/Notice.h"
#include "panel/Order.h"
#include "panel/PanelSlice.h"
#include "panel/PaymentMethod.h"
#include "panel/Plan.h"
#include "panel/Ticket.h"

namespace veskar {

class ApiService;

/// The signed-in account's lists that several screens read, one slice each: asked for when a
/// screen needs them, one request at a time per list, forgotten at sign-out.
class AccountLists {
public:
    /// How each list is asked for; tests give their own.
    struct Fetches {
        PanelSlice<PlanResponse>::Fetch plans;
        PanelSlice<OrderResponse>::Fetch orders;
        PanelSlice<QList<Ticket>>::Fetch tickets;
        PanelSlice<QList<Notice>>::Fetch notices;
        PanelSlice<InviteCodeResponse>::Fetch inviteCodes;
        PanelSlice<QList<PaymentMethod>>::Fetch paymentMethods;
    };

    explicit AccountLists(Fetches fetches);
    /// Asks through the panel client.
    explicit AccountLists(ApiService& api);

    PanelSlice<PlanResponse>& plans() { return m_plans; }
    PanelSlice<OrderResponse>& orders() { return m_orders; }
    PanelSlice<QList<Ticket>>& tickets() { return m_tickets; }
    PanelSlice<QList<Notice>>& notices() { return m_notices; }
    PanelSlice<InviteCodeResponse>& inviteCodes() { return m_inviteCodes; }
    PanelSlice<QList<PaymentMethod>>& paymentMethods() { return m_paymentMethods; }

    /// Forgets every list (sign-out).
    void clear();

private:
    PanelSlice<PlanResponse> m_plans;
    PanelSlice<OrderResponse> m_orders;
    PanelSlice<QList<Ticket>> m_tickets;
    PanelSlice<QList<Notice>> m_notices;
    PanelSlice<InviteCodeResponse> m_inviteCodes;
    PanelSlice<QList<PaymentMethod>> m_paymentMethods;
};

}  // namespace veskar
