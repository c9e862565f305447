#pragma once

#include "pages/home/Navigation.h"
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
class AppDialogs;
class AppFlowController;
class AppRootShell;
class CoreConfigStatusNotifier;
class GlobalState;
class HomeAreas;
class HomePage;
class HotKeyManager;
class NamedRoutes;
class Navigator;
class PaymentSuccessNotifier;
class SavedCredentials;
class ScreenServices;
class SecretStore;
class AccountLists;
class StateProviders;
class StateSelectors;
class SubscribeInfoNotifier;
class SubscriptionStatusNotifier;
class ClashCore;
class SubscriptionUpdateNotifier;
class ProfileFiles;
class Picker;
class AppPath;
class LoadingIndicator;
class UpdateCheck;
class UrlLauncher;
class WebPictures;
class UserInfoNotifier;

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
    /// The window's navigator, where the named routes open.
    Navigator* navigator() const;
    /// What the screens of each area work with: built with the first screen that asks (the
    /// application has started by then), kept until the window has gone.
    HomeAreas& areas();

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

    // What the pages of the home navigation are built with (valid once `start` has begun).
    ApiService& api() const;
    ClashCore& core() const;
    AppDialogs& dialogs() const;
    UrlLauncher& urlLauncher() const;
    /// The one source of the pictures the panel names (banners, notices, payment icons).
    WebPictures& pictures() const;
    /// What every screen asks of the window: dialogs, messages, links, the clipboard, pictures
    /// and "now".
    ScreenServices& screens() const;
    CoreConfigStatusNotifier& configStatus() const;
    UserInfoNotifier& userInfo() const;
    AccountLists& accountLists() const;
    SubscribeInfoNotifier& subscribeInfo() const;
    SubscriptionStatusNotifier& subscriptionStatus() const;
    /// Told of every completed payment; the home page fetches the account again.
    PaymentSuccessNotifier& payments() const;
    /// The system-wide hotkeys; none without the desktop layer.
    HotKeyManager* hotKeyManager() const;
    /// The update check of the about page.
    UpdateCheck& updateCheck() const;
    /// The profile screens' files, file dialogs, folders and the home page's loading indicator.
    ProfileFiles& profileFiles() const;
    Picker& picker() const;
    const AppPath& paths() const;
    LoadingIndicator& homeLoading() const;
    /// The account kept for the next sign-in.
    SavedCredentials& credentials() const;
    /// The remote configuration the start-up fetched; fetched here (and kept) when the start-up
    /// has none yet.
    QCoro::Task<RemoteConfig> remoteConfig();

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
    void buildRoot();
    void renderRoot();
    void replaceSubscriptionSync();
    void applyTheme();
    QCoro::Task<std::optional<bool>> confirmProbe(const struct GatewayProbePrompt& prompt);

    Options m_options;
    Navigation m_navigation;
    std::unique_ptr<Parts> m_p;
};

}  // namespace veskar
