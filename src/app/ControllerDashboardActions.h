/*
 * Lets dashboard code start operations and open screens through an abstract interface, so that it
 * needs neither the controller nor the routes by type. Control runs one way, from the page through
 * this object, which keeps two references and no other state.
 */
#pragma once

#include "pages/dashboard/DashboardActions.h"

namespace veskar {

// Declarations are enough here, since the class only stores references to these types.
class AppController;
class NamedRoutes;

/// The dashboard's actions in the running application: the controller's operations, and the
/// screens of other areas by their named routes.
class ControllerDashboardActions final : public DashboardActions {
public:
    ControllerDashboardActions(AppController& controller, NamedRoutes& routes)
        : m_controller(controller), m_routes(routes)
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

private:
    // Both objects are borrowed and must outlive this one.
    AppController& m_controller;
    NamedRoutes& m_routes;
};

}  // namespace veskar
