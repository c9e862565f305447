#pragma once

#include "pages/account/AccountContext.h"

#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace veskar {

class ApiService;
class AppAccountActions;
class ApiAccountPanel;
class AppController;
class AppFlowController;
class NamedRoutes;
class PaymentSuccessNotifier;
class SavedCredentials;

/// What the account centre works with in the running application: the panel client, the
/// application's actions, the account notifiers and the tools page it opens.
class HomeAccountCentre {
public:
    /// What the account centre works with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        ApiService& api;
        AppController& controller;
        AppFlowController& flow;
        StateProviders& providers;
        StateSelectors& selectors;
        NamedRoutes& routes;
        SavedCredentials& credentials;
        UserInfoNotifier& userInfo;
        SubscribeInfoNotifier& subscribeInfo;
        PaymentSuccessNotifier& payments;
        /// The tools page the support card opens.
        const ToolsContext& tools;
        std::function<QCoro::Task<RemoteConfig>()> remoteConfig;
    };

    explicit HomeAccountCentre(Parts parts);
    ~HomeAccountCentre();
    HomeAccountCentre(const HomeAccountCentre&) = delete;
    HomeAccountCentre& operator=(const HomeAccountCentre&) = delete;

    const AccountContext& context() const { return *m_context; }

private:
    std::unique_ptr<ApiAccountPanel> m_panel;
    std::unique_ptr<AppAccountActions> m_actions;
    std::unique_ptr<AccountContext> m_context;
};

/// Registers the named routes of the account centre's own pages: "/change_password" and
/// "/traffic_detail".
void registerAccountRoutes(HomeAccountCentre& account, NamedRoutes& routes);

}  // namespace veskar
