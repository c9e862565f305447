#include "app/ControllerDashboardActions.h"

#include "pages/dashboard/ProxySelectorRules.h"
#include "state/AppController.h"
#include "state/StateSelectors.h"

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

void ControllerDashboardActions::showNotice(QWidget* context, const std::optional<QString>& title,
    const QString& content)
{
    if (m_notices.dialog) {
        m_notices.dialog(context, title, content);
    }
}

void ControllerDashboardActions::openNoticeCenter(QWidget* context)
{
    if (m_notices.center) {
        m_notices.center(context);
    }
}

void ControllerDashboardActions::openPlans()
{
    QList<PageLabel> labels;
    for (const NavigationItem& item : m_selectors.homeState.value().navigationItems) {
        labels.append(item.label);
    }
    if (const std::optional<int> index = ProxySelectorRules::plansPageIndex(labels)) {
        m_controller.toPage(*index);
    }
}

void ControllerDashboardActions::openPlanDetail(QWidget* context, qint64 planId)
{
    if (m_planDetailOpener) {
        m_planDetailOpener(context, planId);
        return;
    }
    openPlans();
}

void ControllerDashboardActions::log(const QString& text)
{
    m_controller.log(text);
}

}  // namespace veskar
