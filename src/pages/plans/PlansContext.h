#pragma once

#include "pages/orders/OrdersContext.h"

namespace veskar {

class PlansPanel;
class StateSelectors;
class ScreenServices;
class SubscribeInfoNotifier;

/// What the plan list and the plan detail read and call. The application hands it down; tests
/// fill it with fakes. Everything here outlives the screens.
struct PlansContext {
    /// The same services as the orders'.
    ScreenServices& services;
    StateSelectors& selectors;
    PlansPanel& panel;
    /// The account's subscription: the reset package's eligibility.
    SubscribeInfoNotifier& subscribeInfo;
    /// Paying for the order the detail page creates.
    OrdersContext orders;
};

}  // namespace veskar
