#include "app/ControllerDashboardActions.h"

#include "app/RouteNames.h"
#include "state/AppController.h"
#include "widgets/NamedRoutes.h"

namespace veskar {

QCoro::Task<void> ControllerDashboardActions::updateStatus(bool start)
{
    return m_controller.updateStatus(start);
}

void ControllerDashboardActions::savePreferences()
{
    m_controller.savePreferences();
}

void ControllerDashboardActions::savePreferencesDebounce()
{
    m_controller.savePreferencesDebounce();
}

void ControllerDashboardActions::changeMode(Mode mode)
{
    m_controller.changeMode(mode);
}

QCoro::Task<void> ControllerDashboardActions::updateLocalIp()
{
    return m_controller.updateLocalIp();
}

void ControllerDashboardActions::updateClashConfigDebounce()
{
    m_controller.updateClashConfigDebounce();
}

QCoro::Task<void> ControllerDashboardActions::restartCore()
{
    return m_controller.restartCore();
}

QCoro::Task<void> ControllerDashboardActions::updateProfile(const Profile& profile)
{
    return m_controller.updateProfile(profile);
}

void ControllerDashboardActions::showNotice(QWidget*, const std::optional<QString>& title, const QString& content)
{
    QVariantMap notice{{RouteNames::noticeContent, content}};
    if (title) {
        notice.insert(RouteNames::noticeTitle, *title);
    }
    m_routes.pushNamed(RouteNames::notice, notice);
}

void ControllerDashboardActions::openNoticeCenter(QWidget*)
{
    m_routes.pushNamed(RouteNames::noticeCenter);
}

void ControllerDashboardActions::openPlans()
{
    m_routes.pushNamed(RouteNames::plans);
}

void ControllerDashboardActions::openPlanDetail(QWidget*, qint64 planId)
{
    // Without the plan screens, a plan's detail leads to the plan list.
    if (!m_routes.has(RouteNames::planDetail)) {
        openPlans();
        return;
    }
    m_routes.pushNamed(RouteNames::planDetail, planId);
}

void ControllerDashboardActions::log(const QString& text)
{
    m_controller.log(text);
}

}  // namespace veskar
