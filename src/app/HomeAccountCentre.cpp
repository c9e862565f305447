#include "app/HomeAccountCentre.h"

#include "app/AppAccountActions.h"
#include "app/AppAccountPanel.h"
#include "app/Application.h"
#include "app/HomeTools.h"
#include "app/RouteNames.h"
#include "l10n/AppLocalizations.h"
#include "pages/account/AccountPage.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/TrafficDetailPage.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "platform/Clock.h"
#include "widgets/CommonScaffold.h"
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
    // Made with the first account page (the application has started by then) and shared by
    // every later one.
    auto centre = std::make_shared<std::unique_ptr<HomeAccountCentre>>();
    auto contextOf = [&application, centre]() -> const AccountContext& {
        if (!*centre) {
            *centre = std::make_unique<HomeAccountCentre>(application);
        }
        return (*centre)->context();
    };
    application.navigation().registerPage(PageLabel::profile,
        [contextOf](QWidget* parent) -> QWidget* { return new AccountPage(contextOf(), parent); });
    // The window's named pages exist once the application has started.
    QObject::connect(&application, &Application::started, &application, [&application, contextOf] {
        application.routes().add(RouteNames::changePassword,
            [contextOf](const QVariant&) -> QWidget* { return ChangePasswordPage::framed(contextOf()); });
        application.routes().add(RouteNames::trafficDetail,
            [contextOf](const QVariant&) -> QWidget* { return TrafficDetailPage::framed(contextOf()); });
    });
}

}  // namespace veskar
