#pragma once

#include <chrono>

namespace veskar {

class OrdersActions;
class OrdersPanel;
class ScreenServices;

/// The pauses of the payment flow, shorter in tests.
struct OrdersTimings {
    /// From "paid at once" to the return to the first route.
    std::chrono::milliseconds returnAfterPaid{1000};
    /// From that return to the closing message over the home page.
    std::chrono::milliseconds messageAfterReturn{500};
    /// From a cancelled order to the payment page closing.
    std::chrono::milliseconds closeAfterCancel{500};
};

/// What the payment page, its dialogs and the order list read and call. The application hands
/// it down; tests fill it with fakes. Everything here outlives the screens.
struct OrdersContext {
    ScreenServices& services;
    OrdersPanel& panel;
    OrdersActions& actions;
    OrdersTimings timings;
};

}  // namespace veskar
