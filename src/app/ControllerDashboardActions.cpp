/*
 * Carries each dashboard request to one of two places: the controller for operations, settings and
 * log lines, or the named routes for screens. Methods that give a task return the controller's
 * own, so its completion reaches the dashboard without a wrapper. Nothing is remembered between
 * calls.
 */
#include "app/ControllerDashboardActions.h"

#include "app/RouteNames.h"
#include "control/AppController.h"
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

// The profile is passed on by reference without a copy here, so its lifetime stays the caller's
// concern.
QCoro::Task<void> ControllerDashboardActions::updateProfile(const Profile& profile)
{
    return m_controller.updateProfile(profile);
}

// The widget goes unused because the routes alone decide where the screen opens; an absent title
// travels on as an empty optional.
void ControllerDashboardActions::showNotice(QWidget*, const std::optional<QString>& title, const QString& content)
{
    push(m_routes, RouteNames::notice, RouteNotice{title, content});
}

void ControllerDashboardActions::openNoticeCenter(QWidget*)
{
    push(m_routes, RouteNames::noticeCenter);
}

void ControllerDashboardActions::openPlans()
{
    push(m_routes, RouteNames::plans);
}

// For example, plan 7 with no detail route registered opens the plan list, and the 7 is dropped.
void ControllerDashboardActions::openPlanDetail(QWidget*, qint64 planId)
{
    // Without the plan screens, a plan's detail leads to the plan list.
    if (!m_routes.has(RouteNames::planDetail.name)) {
        openPlans();
        return;
    }
    push(m_routes, RouteNames::planDetail, planId);
}

void ControllerDashboardActions::log(const QString& text)
{
    m_controller.log(text);
}

}  // namespace veskar
