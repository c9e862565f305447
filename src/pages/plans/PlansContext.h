#pragma once

#include "pages/orders/OrdersContext.h"

namespace veskar {

class Clock;
class PlansPanel;
class StateSelectors;
class SubscribeInfoNotifier;
class UrlLauncher;

/// What the plan list and the plan detail read and call. The application hands it down; tests
/// fill it with fakes. Everything here outlives the screens.
struct PlansContext {
    StateSelectors& selectors;
    PlansPanel& panel;
    /// The account's subscription: the reset package's eligibility.
    SubscribeInfoNotifier& subscribeInfo;
    const Clock& clock;
    /// Links in plan descriptions; none: a tap on one does nothing.
    UrlLauncher* links = nullptr;
    /// Paying for the order the detail page creates.
    OrdersContext orders;
};

}  // namespace veskar
