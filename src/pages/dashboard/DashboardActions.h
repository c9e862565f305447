#pragma once

#include "model/Enums.h"
#include "model/Profile.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace veskar {

/// What the dashboard, its cards and the campus-network switch ask of the application: the
/// controller's operations and the screens they lead to.
class DashboardActions {
public:
    virtual ~DashboardActions() = default;

    /// Starts (true) or stops the proxy run; fails when the core did not start.
    virtual QCoro::Task<void> updateStatus(bool start) = 0;
    virtual void savePreferences() = 0;
    virtual void savePreferencesDebounce() = 0;
    /// Stores the routing mode (a global group left on a built-in target is repaired).
    virtual void changeMode(Mode mode) = 0;
    /// Looks the local address up again after a pause.
    virtual QCoro::Task<void> updateLocalIp() = 0;
    /// Applies the core settings after the pause.
    virtual void updateClashConfigDebounce() = 0;
    /// Starts the core again, re-applies and resumes the run.
    virtual QCoro::Task<void> restartCore() = 0;
    /// Downloads a profile with an address again; fails with the reason.
    virtual QCoro::Task<void> updateProfile(const Profile& profile) = 0;

    /// Pops up a notice of the panel (its content as the panel wrote it); a notice without a
    /// title has none.
    virtual void showNotice(QWidget* context, const std::optional<QString>& title, const QString& content) = 0;
    virtual void openNoticeCenter(QWidget* context) = 0;
    /// The plan list; a plan's detail.
    virtual void openPlans() = 0;
    virtual void openPlanDetail(QWidget* context, qint64 planId) = 0;

    /// The client's own log line.
    virtual void log(const QString& text) = 0;
};

}  // namespace veskar
