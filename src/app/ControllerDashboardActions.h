#pragma once

#include "pages/dashboard/DashboardActions.h"

#include <functional>

namespace veskar {

class AppController;
class StateSelectors;

/// The dashboard's actions in the running application: the controller's operations and the
/// home page's entries.
class ControllerDashboardActions final : public DashboardActions {
public:
    ControllerDashboardActions(AppController& controller, const StateSelectors& selectors)
        : m_controller(controller), m_selectors(selectors)
    { }

    QCoro::Task<void> updateStatus(bool start) override;
    void savePreferences() override;
    void savePreferencesDebounce() override;
    void changeMode(Mode mode) override;
    QCoro::Task<void> updateLocalIp() override;
    void updateClashConfigDebounce() override;
    QCoro::Task<void> restartCore() override;
    QCoro::Task<void> updateProfile(const Profile& profile) override;
    void showNotice(QWidget* context, const std::optional<QString>& title, const QString& content) override;
    void openNoticeCenter(QWidget* context) override;
    void openPlans() override;
    void openPlanDetail(QWidget* context, qint64 planId) override;
    void log(const QString& text) override;
    /// What opens a plan's detail; none: the plan list opens instead.
    void setPlanDetailOpener(std::function<void(QWidget*, qint64)> opener) { m_planDetailOpener = std::move(opener); }

    /// The notice screens the bell and the notice pop-up open.
    struct NoticeScreens {
        std::function<void(QWidget* context)> center;
        std::function<void(QWidget* context, const std::optional<QString>& title, const QString& content)> dialog;
    };
    void setNoticeScreens(NoticeScreens screens) { m_notices = std::move(screens); }

private:
    AppController& m_controller;
    const StateSelectors& m_selectors;
    std::function<void(QWidget*, qint64)> m_planDetailOpener;
    NoticeScreens m_notices;
};

}  // namespace veskar
