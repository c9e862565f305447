#pragma once

#include <chrono>
#include <functional>

namespace veskar {

class HomeAccount;
class PaymentSuccessNotifier;
class ScreenServices;
class StateProviders;
class StateSelectors;

/// What the home page works with; everything outlives the page.
struct HomeContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    HomeAccount& account;
    /// Flips on every completed payment; optional.
    PaymentSuccessNotifier* payments = nullptr;
    /// Moves to the page at an index of the current navigation list (the controller's page
    /// switch). None: the home page sets the current page and moves its view itself.
    std::function<void(int index, bool animate)> toPage;
    /// How long the move to another page slides.
    std::chrono::milliseconds pageAnimation{300};
};

}  // namespace veskar
