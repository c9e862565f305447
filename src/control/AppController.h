#pragma once

#include "brand/Brand.h"
#include "control/Backup.h"
#include "control/ExitSequence.h"
#include "model/ColorSchemes.h"
#include "model/Delay.h"
#include "model/Enums.h"
#include "model/Group.h"
#include "model/HotKeyAction.h"
#include "model/Log.h"
#include "model/Proxy.h"
#include "model/ProxyCardState.h"
#include "proxycore/ClashManagerHost.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veskar {

class AccountSync;
class AppDialogs;
class AppPath;
class ClashManager;
class AppWindow;
class ClashCore;
class ClashService;
class CoreConfigStatusNotifier;
class Debouncer;
class DesktopServices;
class GlobalState;
class LoadingIndicator;
class ManagedSubscription;
class PageController;
class Picker;
struct PickedFile;
class ProfileFiles;
class StateProviders;
class StateSelectors;
class UrlLauncher;
class WindowsHelper;

/// The one controller through which screens, the tray, hotkeys and the account layer act on the
/// core, the profiles and the settings. Its operations read and change the state only through
/// the notifiers, and reach the layers above it only through the small interfaces in this
/// folder, which the application wires in.
class AppController : public QObject, public ClashManagerHost {
    Q_OBJECT
public:
    /// What the controller works with. The state, providers, selectors, core, debouncer and
    /// status are required; the others may be null where the build or platform has none.
    struct Services {
        GlobalState* state = nullptr;
        StateProviders* providers = nullptr;
        StateSelectors* selectors = nullptr;
        ClashCore* core = nullptr;
        /// The socket transport, absent where the core runs in-process.
        ClashService* coreService = nullptr;
        ProfileFiles* profileFiles = nullptr;
        Debouncer* debouncer = nullptr;
        CoreConfigStatusNotifier* configStatus = nullptr;
        WindowsHelper* helper = nullptr;
        AppDialogs* dialogs = nullptr;
        LoadingIndicator* loading = nullptr;
        AppWindow* window = nullptr;
        DesktopServices* desktop = nullptr;
        AccountSync* account = nullptr;
        /// The application's folders: the profiles the backups hold and the deletions reach.
        const AppPath* paths = nullptr;
        /// The account's managed subscription; without it every profile downloads its own address.
        ManagedSubscription* subscription = nullptr;
        /// The save dialog of the log export.
        Picker* picker = nullptr;
        UrlLauncher* urlLauncher = nullptr;
        /// The home page's pages, once the home page exists.
        PageController* pages = nullptr;
    };

    struct Settings {
        /// The exit's limits.
        ExitSequence::Settings exit;
        /// After the helper service was registered for TUN: how long to wait for it to answer,
        /// and the pause between two asks.
        std::chrono::milliseconds helperAnswerLimit{std::chrono::seconds(15)};
        std::chrono::milliseconds helperPollPause{500};
        /// The pause before the local address is looked up again.
        std::chrono::milliseconds localIpPause{300};
        /// Looks up the local address (empty text: no network); none: the machine's interfaces.
        std::function<QString()> localIpLookup;
        /// How large a backup archive may unpack to.
        Backup::Limits backupLimits;
        /// How long an animated page change takes.
        std::chrono::milliseconds pageAnimation{300};
        /// The pause before a picked profile file is read in, once its page is shown.
        std::chrono::milliseconds fileProfilePause{300};
        /// How long after the last change of a setting the configuration is saved.
        std::chrono::milliseconds savePause{std::chrono::seconds(1)};
        /// The name the log export's file starts with.
        QString displayName = QString::fromUtf8(Brand::kDisplayName);
    };

    AppController(Services services, Settings settings, QObject* parent = nullptr);
    explicit AppController(Services services, QObject* parent = nullptr);
    ~AppController() override;

    // Life cycle.
    /// The start-up after the first frame: the store check, the core, the first apply, the
    /// proxy run, the global group, the tray, the start-up entry, the update check, the window.
    QCoro::Task<void> init();
    /// Initialises the core once; concurrent callers share one attempt.
    QCoro::Task<bool> initCore();
    /// Starts the core process again, re-applies and resumes the run.
    QCoro::Task<void> restartCore();
    /// The window's close request: hide to the tray or exit.
    QCoro::Task<void> handleBackOrExit();
    /// Stops the timers, arms the forced exit and runs the clean-up; the process ends. A second
    /// call while an exit runs does nothing.
    QCoro::Task<void> handleExit();
    QCoro::Task<void> savePreferences();
    void savePreferencesDebounce();
    bool isExiting() const;

    // The proxy run.
    QCoro::Task<void> updateStatus(bool isStart);
    /// Starts when stopped, stops when running; does not wait.
    void updateStart();
    void updateRunTime();
    QCoro::Task<void> updateTraffic();
    /// Stores the routing mode in the core-settings patch; in global mode a global group left
    /// on DIRECT or REJECT moves to its first other proxy.
    void changeMode(Mode mode);
    /// Sets the local address to absent, waits the pause and stores the address looked up.
    QCoro::Task<void> updateLocalIp();

    // Applying profiles and core settings.
    QCoro::Task<void> applyProfile(bool silence, bool throwOnError = false);
    void applyProfileDebounce(bool silence = false);
    QCoro::Task<void> updateClashConfig();
    void updateClashConfigDebounce() override;
    void handleChangeProfile() override;
    /// The next profile change applies without the loading indicator.
    void suppressNextProfileApplyLoading() { m_suppressApplyLoading = true; }

    // Proxy selection, groups and sorting.
    void updateCurrentSelectedMap(const QString& groupName, const QString& proxyName);
    QCoro::Task<void> changeProxy(const QString& groupName, const QString& proxyName);
    void changeProxyDebounce(const QString& groupName, const QString& proxyName);
    QCoro::Task<void> updateGroups();
    void updateGroupsDebounce() override;
    void setDelay(const Delay& delay) override;
    void setDelays(const QList<Delay>& delays);
    QCoro::Task<void> checkAndFixGlobalProxy();
    std::optional<QString> getSelectedProxyName(const QString& groupName) const;
    void updateCurrentGroupName(const QString& groupName);
    std::optional<QString> getCurrentGroupName() const;
    QList<Group> getCurrentGroups() const;
    QList<Proxy> getSortProxies(const QList<Proxy>& proxies, const std::optional<QString>& testUrl) const;
    QString getRealTestUrl(const std::optional<QString>& testUrl) const;
    ProxyCardState getProxyCardState(const QString& proxyName) const;
    /// Raises the sort counter; gives the value before.
    qint64 addSortNum();
    void addCheckIpNumDebounce();

    // The event relay's and the log view's entries.
    void addLog(const Log& log) override;
    void showNotifier(const QString& text) override;
    void addRequest(const Connection& connection) override;
    void setProvider(const ExternalProvider& provider) override;

    // Profile operations.
    /// Stores the profile (same id replaced, else appended); with no current profile it becomes
    /// the current one.
    QCoro::Task<void> addProfile(const Profile& profile);
    void setProfile(const Profile& profile);
    /// Replaces the whole list, in the user's order.
    void setProfiles(const QList<Profile>& profiles);
    /// Stores the profile and, when it is the current one, applies it silently after the pause.
    void setProfileAndAutoApply(const Profile& profile);
    /// Downloads a new profile from the address under the loading indicator and adds it; its
    /// id, or nothing when the indicator is not shown or the download failed (shown there).
    QCoro::Task<std::optional<QString>> addProfileFormURL(const QString& url);
    /// Adds a profile from a file the user picks (named after the file, without an address);
    /// a failed pick is a toast, a failed read or check a dialog, and nothing is added then.
    QCoro::Task<void> addProfileFormFile();
    /// Adds a profile from the address in a QR code of an image the user picks, as a link
    /// would be added; an image without one is a toast.
    QCoro::Task<void> addProfileFormQrCode();
    /// Shows the profiles page when the current navigation has one.
    void toProfiles();
    /// Removes the profile and its files; when it was current, the first remaining profile
    /// becomes current, or with none left the proxy run stops.
    QCoro::Task<void> deleteProfile(const QString& id);
    /// Deletes the profile's file and providers folder on a background worker; only paths
    /// inside the profiles folder are touched (a link is removed, never followed).
    QCoro::Task<void> clearEffect(const QString& id);
    /// Refreshes a profile that has an address: the account's managed profile through the
    /// account's synchronisation, any other from its own address. Fails with the reason; the
    /// profile's updating mark is cleared first. A profile without an address is left alone.
    QCoro::Task<void> updateProfile(const Profile& profile);

    // Backup and recovery.
    /// The backup archive of the configuration (without the WebDAV password) and every file
    /// below the profiles folder. Fails when a file cannot be read.
    QCoro::Task<QByteArray> backupData();
    /// Restores an archive: writes its profile and provider files (entries that a backup cannot
    /// hold are skipped and logged) and restores the profiles, or with `all` every setting, and
    /// saves the settings at once. Gives the log lines of the skipped entries (none when every
    /// entry was restored). Fails with "invalid backup file" without a configuration, and on a
    /// damaged, oversized or unreadable archive, in the user's language with the details in the
    /// log; such a failure changes no state. With `all`, a backup naming another WebDAV server or
    /// user than the current account's is asked about first (through the dialogs): only a yes
    /// takes it, anything else keeps the current account and restores the rest.
    QCoro::Task<QStringList> recoveryData(const QByteArray& bytes, RecoveryOption option);
    /// Saves a backup archive through the save dialog under today's suggested name; true when
    /// the user picked a path, false when the dialog was cancelled.
    QCoro::Task<bool> saveBackupFile(QByteArray bytes);
    /// The archive the user picks for a restore, or nothing when cancelled. A file larger than
    /// a restore takes is refused before it is read.
    QCoro::Task<std::optional<QByteArray>> pickBackupFile();

    /// The client's own log line: printed with the "[Client] " prefix and, outside service mode,
    /// added to the log list with that prefix.
    void log(const QString& text);
    /// Saves the log list as text through the save dialog, one record per line; true when the
    /// user picked a path, false when the dialog was cancelled.
    QCoro::Task<bool> exportLogs();
    /// The log export's text: every record's line, in order, joined by line feeds.
    static QByteArray logsExportText(const QList<Log>& logs);
    /// Asks before opening an external link; only web links (http and https) are opened,
    /// anything else is refused with a toast. True when the link was handed to the system.
    QCoro::Task<bool> openUrl(const QString& url);

    // Settings, navigation and window.
    /// The mode after `mode` in the cycle rule, global, direct; nothing for any other value.
    static std::optional<Mode> nextMode(Mode mode);
    /// The next outbound mode of the cycle; no group repair.
    void updateMode();
    void updateTun();
    void updateSystemProxy();
    void updateAutoLaunch();
    /// Hides a visible window (or one that cannot tell), shows a hidden one.
    void updateVisible();
    /// Moves to the navigation entry at `index`; an index outside the entries does nothing.
    void toPage(int index, bool hasAnimate = false);
    /// Stores the width after the current event, when the frame that measured it is done.
    void updateViewWidth(double width);
    void updateBrightness(std::optional<Brightness> brightness);
    void updateSystemColorSchemes(const ColorSchemes& schemes);
    /// Rebuilds the tray from the current tray state.
    void updateTray();
    /// Replaces the hotkey of the same action, or adds it.
    void updateOrAddHotKeyAction(const HotKeyAction& hotKeyAction);

    /// Mounts the core event relay on the store: the log switch, the current profile, the core
    /// state and the core settings are handed to it whenever they change.
    void mountEventRelay(ClashManager& relay);

    /// Core state kept between applies.
    bool lastTunEnable() const { return m_lastTunEnable; }
    std::optional<qint64> lastProfileModified() const { return m_lastProfileModified; }

signals:
    /// The exit's clean-up has finished (or was cut off) and the process is being ended.
    void exitFinished();

private:
    struct Impl;
    /// Tells the user that the proxy stays stopped because the core did not start its listeners,
    /// naming the mixed port when another program holds it.
    void startRefused();
    /// Whether another program holds `port` where the core would open its mixed port.
    bool mixedPortHeldElsewhere(int port) const;
    /// After the running core refused a configuration asking for `askedPort`: when another
    /// program holds that port, puts the setting back to the port the core still listens on and
    /// gives what the user is told; none otherwise.
    std::optional<QString> portChangeRefused(int askedPort);
    /// Saves the configuration once its changes have settled.
    void saveChangeSoon();
    QCoro::Task<void> handlePreference();
    QCoro::Task<bool> initCoreAttempt();
    QCoro::Task<void> initStatus();
    QCoro::Task<void> restartCoreOnly();
    QCoro::Task<void> applyCurrentProfileOrThrow();
    QCoro::Task<void> initCoreAndApplyCurrentProfile();
    QCoro::Task<void> applyWithLoading(std::shared_ptr<QString> failure);
    QCoro::Task<void> updateClashConfigInner(bool isPatch);
    QCoro::Task<void> updateClashConfigSafely();
    QCoro::Task<void> updateGroupsStrict();
    QCoro::Task<void> updateProvidersStrict();
    QCoro::Task<void> changeProxyThenUpdateGroups(QString groupName, QString proxyName);
    /// True when the helper service answered before the limit.
    QCoro::Task<bool> waitForHelperAnswer();
    const AppPath& paths() const;
    bool isManagedProfile(const Profile& profile) const;
    QCoro::Task<void> downloadNewProfile(const QString& url, const std::shared_ptr<std::optional<Profile>>& result);
    /// After the pause, checks and stores the picked file as a new profile named after it.
    QCoro::Task<void> saveNewProfileFile(const PickedFile& file, const std::shared_ptr<std::optional<Profile>>& result);
    /// Closes what lies over the home page and shows the profiles, where an add shows its work.
    void showProfilesForAdding();
    /// `profile` must outlive the refresh.
    QCoro::Task<void> refreshProfile(const Profile& profile);

    Services m_services;
    Settings m_settings;
    bool m_lastTunEnable = false;
    /// The mixed port of the last configuration the core took: the one it listens on while the
    /// proxy runs.
    std::optional<int> m_appliedMixedPort;
    std::optional<qint64> m_lastProfileModified;
    bool m_suppressApplyLoading = false;
    /// How often a stop has reset the traffic figures.
    quint64 m_trafficResets = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace veskar
