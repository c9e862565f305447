#include "app/ControllerDashboardActions.h"

#include "pages/dashboard/ProxySelectorRules.h"
#include "state/AppController.h"
#include "state/AppDialogs.h"
#include "state/StateSelectors.h"
#include "state/UrlLauncher.h"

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

bool ControllerDashboardActions::openLink(const QUrl& url)
{
    // Banner links open straight in the browser; the launcher refuses anything but web links.
    return m_launcher.launch(url);
}

QCoro::Task<bool> ControllerDashboardActions::confirm(QWidget*, const QString& title, const QString& message)
{
    // The texts are copied before the first wait: the caller's go when it returns.
    const QString asked = title;
    const QString text = message;
    auto asking = m_dialogs.showMessage(asked, text);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer.value_or(false);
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
