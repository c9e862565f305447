#include "app/HomeAccountCentre.h"

#include "app/AppAccountActions.h"
#include "app/AppAccountPanel.h"
#include "app/Application.h"
#include "app/HomeAreas.h"
#include "app/HomeTools.h"
#include "app/RouteNames.h"
#include "pages/account/AccountPage.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/TrafficDetailPage.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "widgets/NamedRoutes.h"

namespace veskar {

HomeAccountCentre::HomeAccountCentre(Application& application)
    : m_tools(std::make_unique<HomeTools>(application)), m_panel(std::make_unique<AppAccountPanel>(application)),
      m_actions(std::make_unique<AppAccountActions>(application)),
      m_context(std::make_unique<AccountContext>(
          AccountContext{application.screens(), application.providers(), application.selectors(), *m_panel, *m_actions,
              application.userInfo(), application.subscribeInfo(), m_tools->context()}))
{ }

HomeAccountCentre::~HomeAccountCentre() = default;

void registerAccountCentre(Application& application)
{
    application.navigation().registerPage(PageLabel::profile, [&application](QWidget* parent) -> QWidget* {
        return new AccountPage(application.areas().accountCentre().context(), parent);
    });
    // The window's named pages exist once the application has started.
    QObject::connect(&application, &Application::started, &application, [&application] {
        add(application.routes(), RouteNames::changePassword, [&application]() -> QWidget* {
            return ChangePasswordPage::framed(application.areas().accountCentre().context());
        });
        add(application.routes(), RouteNames::trafficDetail, [&application]() -> QWidget* {
            return TrafficDetailPage::framed(application.areas().accountCentre().context());
        });
        registerToolsRoutes(application);
    });
}

}  // namespace veskar
