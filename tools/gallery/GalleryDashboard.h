#pragma once

#include "control/GlobalState.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "pages/dashboard/CampusNetworkServices.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/DashboardPanel.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "proxycore/CoreConfigStatus.h"
#include "widgets/ScreenServices.h"

#include <QTemporaryDir>

#include <memory>

class QWidget;

namespace veskar {

/// What the gallery's dashboards read: a store of their own (its preference file in a
/// throw-away folder) holding a signed-in account with a plan, a running proxy and six cards,
/// and account notifiers that answer from fixed records. Nothing reaches a panel or a core; the
/// switches only change this store.
class GalleryDashboard {
public:
    GalleryDashboard();
    ~GalleryDashboard();
    GalleryDashboard(const GalleryDashboard&) = delete;
    GalleryDashboard& operator=(const GalleryDashboard&) = delete;

    const DashboardContext& context() const { return *m_context; }
    /// A home frame (title bar with the dashboard's actions, the start button) showing a new
    /// dashboard in the narrow form. Built inside `parent`, so it takes the theme of the part of
    /// the gallery it is shown in from the start.
    QWidget* makeFrame(QWidget* parent) const;
    /// Has every widget of the frame take its theme again once the frame has its place: the
    /// dashboard makes its cards before they are inside the frame, where they take the
    /// application's theme rather than the one of the part of the gallery they end up in.
    static void takeTheme(QWidget* frame);
    /// Whether the frame has its account card filled and its actions and start button installed.
    static bool isSettled(const QWidget* frame);

private:
    // Keeps nothing: the gallery never signs in.
    class NoSecrets final : public SecretStore {
    public:
        QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
        QCoro::Task<void> write(QString, QString) override { co_return; }
        QCoro::Task<void> remove(QString) override { co_return; }
    };

    // The start button and the cards' switches change only the store; there is no remote
    // configuration, no notice and no link.
    class StoreActions final : public DashboardPanel, public DashboardActions {
    public:
        explicit StoreActions(StateProviders& providers) : m_providers(providers) { }
        QCoro::Task<RemoteConfig> remoteConfig() override { co_return RemoteConfig{}; }
        QCoro::Task<QList<Notice>> fetchNotices() override { co_return QList<Notice>(); }
        QCoro::Task<void> updateStatus(bool start) override;
        void savePreferences() override { }
        void savePreferencesDebounce() override { }
        void changeMode(Mode mode) override;
        QCoro::Task<void> updateLocalIp() override { co_return; }
        void updateClashConfigDebounce() override { }
        QCoro::Task<void> restartCore() override { co_return; }
        QCoro::Task<void> updateProfile(const Profile&) override { co_return; }
        void showNotice(QWidget*, const std::optional<QString>&, const QString&) override { }
        void openNoticeCenter(QWidget*) override { }
        void openPlans() override { }
        void openPlanDetail(QWidget*, qint64) override { }
        void log(const QString&) override { }

    private:
        StateProviders& m_providers;
    };

    // Nothing is asked, shown, opened or copied; pictures stay placeholders.
    class StillScreens final : public ScreenServices {
    public:
        QCoro::Task<bool> confirm(QWidget*, QString, QString, QString, ConfirmLook) override { co_return false; }
        void showMessage(QWidget*, const QString&, const QString&, MessageButtons) override { }
        void showNotifier(QWidget*, const QString&) override { }
        void showSnackbar(QWidget*, Snackbar::Options) override { }
        UrlLauncher& links() override { return m_links; }
        QCoro::Task<bool> openLinkAfterAsking(QString) override { co_return false; }
        bool copyText(const QString&) override { return false; }
        QCoro::Task<std::optional<QByteArray>> loadPicture(QUrl, qint64) override { co_return std::nullopt; }
        const Clock& clock() const override { return SystemClock::instance(); }

    private:
        class NoLinks final : public UrlLauncher {
        public:
            bool launch(const QUrl&) override { return false; }
        };
        NoLinks m_links;
    };

    StillScreens m_screens;
    QTemporaryDir m_folder;
    NoSecrets m_secrets;
    Preferences m_preferences;
    GlobalState m_state;
    std::unique_ptr<StateProviders> m_providers;
    std::unique_ptr<StateSelectors> m_selectors;
    CoreConfigStatusNotifier m_configStatus;
    SubscriptionStatusNotifier m_subscriptionStatus;
    UserInfoNotifier m_userInfo;
    SubscribeInfoNotifier m_subscribeInfo;
    std::unique_ptr<StoreActions> m_actions;
    std::unique_ptr<CampusNetworkSwitch> m_campus;
    std::unique_ptr<DashboardContext> m_context;
};

}  // namespace veskar
