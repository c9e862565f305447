#pragma once

#include "pages/auth/AuthContext.h"

#include <memory>

namespace veskar {

class ApiAuthPanel;
class ApiService;
class AppFlowController;
class FlowAuth;
class StateProviders;

/// What the signed-out screens work with in the running application: the account flow's
/// sign-in, the panel client's signed-out operations, the account kept for the next sign-in and
/// the settings the sign-in page's menus change.
class HomeAuth {
public:
    /// What the signed-out screens work with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        AppFlowController& flow;
        ApiService& api;
        SavedCredentials& credentials;
        StateProviders& providers;
        /// The e-mail code's count-down.
        Scheduler& scheduler;
    };

    explicit HomeAuth(Parts parts);
    ~HomeAuth();
    HomeAuth(const HomeAuth&) = delete;
    HomeAuth& operator=(const HomeAuth&) = delete;

    const AuthContext& context() const { return *m_context; }

private:
    std::unique_ptr<FlowAuth> m_flow;
    std::unique_ptr<ApiAuthPanel> m_panel;
    std::unique_ptr<AuthContext> m_context;
};

}  // namespace veskar
