#pragma once

#include "pages/home/HomeContext.h"

#include <functional>
#include <memory>

namespace veskar {

class AppController;
class AppFlowController;
class FlowHomeAccount;
class SubscriptionUpdateNotifier;
class UserInfoNotifier;

/// What the home page, the first screen once signed in, works with in the running
/// application: the account flow as the page sees it, the payments it fetches the account
/// again after, and the controller's page switch.
class HomeMain {
public:
    /// What the home page works with; everything outlives it.
    struct Parts {
        AppFlowController& flow;
        /// The synchronisation of the moment (a new one comes with every sign-in).
        std::function<SubscriptionUpdateNotifier&()> subscriptionSync;
        UserInfoNotifier& userInfo;
        PaymentSuccessNotifier& payments;
        /// Its page switch.
        AppController& controller;
        ScreenServices& screens;
        StateProviders& providers;
        StateSelectors& selectors;
    };

    /// How long the move to another page slides.
    static constexpr std::chrono::milliseconds kPageAnimation{300};

    explicit HomeMain(Parts parts);
    ~HomeMain();
    HomeMain(const HomeMain&) = delete;
    HomeMain& operator=(const HomeMain&) = delete;

    const HomeContext& context() const { return *m_context; }

private:
    std::unique_ptr<FlowHomeAccount> m_account;
    std::unique_ptr<HomeContext> m_context;
};

}  // namespace veskar
