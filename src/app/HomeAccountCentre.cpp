/*
 * Builds the account centre's panel and actions, then the context that its pages share, and
 * registers the routes that open those pages.
 */
#include "app/HomeAccountCentre.h"

#include "app/ApiAccountPanel.h"
#include "app/AppAccountActions.h"
#include "app/RouteNames.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/TrafficDetailPage.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "widgets/NamedRoutes.h"

namespace veskar {

// The context refers to *m_panel and *m_actions, so both must stay declared before m_context,
// which also makes it the first to be destroyed.
HomeAccountCentre::HomeAccountCentre(Parts parts)
    : m_panel(std::make_unique<ApiAccountPanel>(parts.api, std::move(parts.remoteConfig))),
      m_actions(std::make_unique<AppAccountActions>(parts.routes, parts.controller, parts.flow, parts.credentials,
          parts.payments)),
      m_context(std::make_unique<AccountContext>(AccountContext{parts.screens, parts.providers, parts.selectors,
          *m_panel, *m_actions, parts.userInfo, parts.subscribeInfo, parts.tools}))
{ }

// Defined here because unique_ptr needs the complete types to delete them.
HomeAccountCentre::~HomeAccountCentre() = default;

// The factories capture the account by reference, so it must outlive any use of these routes.
void registerAccountRoutes(HomeAccountCentre& account, NamedRoutes& routes)
{
    add(routes, RouteNames::changePassword,
        [&account]() -> QWidget* { return ChangePasswordPage::framed(account.context()); });
    add(routes, RouteNames::trafficDetail,
        [&account]() -> QWidget* { return TrafficDetailPage::framed(account.context()); });
}

}  // namespace veskar
