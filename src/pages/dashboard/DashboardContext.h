#pragma once

#include "model/Enums.h"
#include "panel/PanelJson.h"
#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace veskar {

class AppController;
class BannerImageCache;
class CampusNetworkSwitch;
class Clock;
class CoreConfigStatusNotifier;
class StateProviders;
class StateSelectors;
class SubscribeInfoNotifier;
class SubscriptionStatusNotifier;
class UserInfoNotifier;

/// What the dashboard and its cards read and call. The application hands it down; tests fill
/// it with fakes. Everything here outlives the dashboard.
struct DashboardContext {
    StateProviders* providers = nullptr;
    StateSelectors* selectors = nullptr;
    /// The controller; its operations are reached through the functions below where a card
    /// needs to wait for them, so tests can stand in for them.
    AppController* controller = nullptr;
    CoreConfigStatusNotifier* configStatus = nullptr;
    SubscriptionStatusNotifier* subscriptionStatus = nullptr;
    UserInfoNotifier* userInfo = nullptr;
    SubscribeInfoNotifier* subscribeInfo = nullptr;
    BannerImageCache* images = nullptr;
    CampusNetworkSwitch* campus = nullptr;
    const Clock* clock = nullptr;

    /// Starts (true) or stops the proxy run.
    std::function<QCoro::Task<void>(bool)> updateStatus;
    std::function<void()> savePreferences;
    std::function<void()> savePreferencesDebounce;
    std::function<void(Mode)> changeMode;
    std::function<QCoro::Task<void>()> updateLocalIp;
    /// The remote configuration (fetched once, then reused).
    std::function<QCoro::Task<RemoteConfig>()> remoteConfig;
    /// The panel's notice list.
    std::function<QCoro::Task<Json>()> fetchNotices;
    /// Opens a web address in the browser; false when it could not.
    std::function<bool(const QUrl&)> openLink;
    /// Asks a question with the cancel and confirm buttons; true only on confirm.
    std::function<QCoro::Task<bool>(QWidget* context, QString title, QString message)> confirm;
    /// Pops up a notice; opens the notice centre; opens the plan list; opens a plan's detail.
    /// Each may be empty where its screen does not exist yet: the control then does nothing.
    std::function<void(QWidget* context, QString title, QString content)> showNotice;
    std::function<void(QWidget* context)> openNoticeCenter;
    std::function<void()> openPlans;
    std::function<void(QWidget* context, qint64 planId)> openPlanDetail;
    /// The node selector shown above the grid (made by the proxies view), or none.
    std::function<QWidget*()> makeNodeSelector;
    std::function<void(const QString&)> log;
};

}  // namespace veskar
