#pragma once

#include "pages/home/Navigation.h"
#include "pages/support/CustomerServiceContext.h"
#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veskar {

class ApiService;
class AppController;
class AppFlowController;
class AppRootShell;
class Clock;
class GlobalState;
class HomeAreas;
class HomePage;
class NamedRoutes;
class StateProviders;
class StateSelectors;
class Scheduler;
class SecretStore;
class SubscribeInfoNotifier;
class SubscriptionUpdateNotifier;
class AppPath;
class WebPictures;

/// The application root: it creates the real implementations of what the lower layers
/// declare (window, dialogs, toasts, account, helper service, file dialogs, managers), hands
/// them down, and starts the application in the order the start-up needs. Wiring only.
class Application : public QObject {
    Q_OBJECT
public:
    struct Options {
        /// The application-support folder (preferences, profiles, the instance lock); empty:
        /// the platform's.
        QString homeDir;
        /// Where the remote configuration is read; none: the build's sources (the development
        /// panel's in the development flavour).
        std::optional<QStringList> configSources;
        /// The time service; empty: the build's.
        QString timeEndpoint;
        /// The core executable; empty: the one beside the program.
        QString corePath;
        /// The secret store; none: the platform's.
        SecretStore* secrets = nullptr;
        /// Whether the core may be started through the helper service (tests start it as a
        /// child process of their own).
        bool useHelperService = true;
        /// Whether the tray, hotkeys, start-up entry and system proxy of the desktop are used
        /// (tests leave the desktop alone).
        bool useDesktop = true;
        /// Whether the desktop is dark (nothing when it does not say); none: the system's.
        std::function<std::optional<bool>()> systemPrefersDark;
        /// The desktop's accent colour (0xAARRGGBB, nothing when it has none); none: the system's.
        std::function<std::optional<std::uint32_t>()> systemAccentColor;
        /// Where every screen takes "now"; none: the system's clock.
        const Clock* screenClock = nullptr;
        /// Where the support screens take their pauses; none: real time.
        Scheduler* supportScheduler = nullptr;
        /// Where the chats load their scripts from; none: the build's.
        std::optional<ChatSettings> chatSettings;
        /// The mixed port the core listens on until the user sets one; none: the build's.
        std::optional<int> mixedPort;
    };

    explicit Application(Options options, QObject* parent = nullptr);
    ~Application() override;

    /// The pages of the home navigation register here before `start`.
    Navigation& navigation() { return m_navigation; }

    /// Takes the single-instance lock before anything else runs. Nothing when this instance
    /// may go on; otherwise the exit code: 0 after handing over to the running instance, 1 when
    /// the lock could not be taken (the user has been told why).
    std::optional<int> takeInstanceLock();

    /// Starts the core, loads the store, sets up the window and the layers around the root
    /// shell and shows the window; listening for later starts to hand over, the controller's
    /// initialisation and the account flow's start-up follow after the first frame.
    QCoro::Task<void> start();

    /// The window's named pages: screens register theirs here and open each other by name.
    NamedRoutes& routes() const;
    /// What the screens of each area work with, built once as the application starts and kept
    /// until the window has gone.
    HomeAreas& areas() const;

    // What tests look at and drive.
    QWidget* window() const;
    AppController& controller() const;
    AppFlowController& flow() const;
    AppRootShell& rootShell() const;
    GlobalState& state() const;
    StateProviders& providers() const;
    StateSelectors& selectors() const;
    /// The synchronisation of the moment (a new one after every sign-in and sign-out).
    SubscriptionUpdateNotifier& subscriptionSync();
    /// The home page while it is shown.
    HomePage* homePage() const;
    ApiService& api() const;
    SubscribeInfoNotifier& subscribeInfo() const;
    const AppPath& paths() const;

signals:
    /// The controller's initialisation and the first start-up run have begun.
    void started();

private:
    struct Parts;
    void buildCore();
    QCoro::Task<void> buildState();
    void buildTheme();
    void showFrame();
    void buildWindow();
    void buildPanel();
    void buildController();
    void buildShell();
    void buildDesktop();
    void buildAreas();
    void buildRoot();
    void renderRoot();
    void replaceSubscriptionSync();
    void applyTheme();
    QCoro::Task<std::optional<bool>> confirmProbe(const struct GatewayProbePrompt& prompt);
    /// The one source of the pictures the panel names (banners, notices, payment icons).
    WebPictures& pictures() const;
    /// The remote configuration the start-up fetched; fetched here (and kept) when the start-up
    /// has none yet.
    QCoro::Task<RemoteConfig> remoteConfig();

    Options m_options;
    Navigation m_navigation;
    std::unique_ptr<Parts> m_p;
};

}  // namespace veskar
