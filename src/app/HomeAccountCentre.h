#pragma once

#include "pages/account/AccountContext.h"

#include <memory>

namespace veskar {

class AppAccountActions;
class AppAccountPanel;
class Application;
class HomeTools;

/// What the account centre works with in the running application: the panel client, the
/// application's actions, the account notifiers and the tools page it opens.
class HomeAccountCentre {
public:
    explicit HomeAccountCentre(Application& application);
    ~HomeAccountCentre();
    HomeAccountCentre(const HomeAccountCentre&) = delete;
    HomeAccountCentre& operator=(const HomeAccountCentre&) = delete;

    const AccountContext& context() const { return *m_context; }
    HomeTools& tools() const { return *m_tools; }

private:
    std::unique_ptr<HomeTools> m_tools;
    std::unique_ptr<AppAccountPanel> m_panel;
    std::unique_ptr<AppAccountActions> m_actions;
    std::unique_ptr<AccountContext> m_context;
};

/// The account centre as the navigation's "My" page, and the named routes of its own pages:
/// "/change_password" and "/traffic_detail", and those of the pages its tools rows show.
void registerAccountCentre(Application& application);

}  // namespace veskar
