#pragma once

#include "control/Scheduler.h"
#include "model/AppState.h"
#include "model/Config.h"
#include "proxycore/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veskar {

class AppController;
class ClashCore;
class Preferences;

/// The one store of the application: the persistent configuration and the transient state as
/// immutable values (every change replaces the whole record with a changed copy), the proxy
/// run's start time and run loop, and the loading steps of start-up.
///
/// After start-up every watched slice is changed through its notifier (`StateProviders`), never
/// by writing the record here directly; reading the store is always allowed.
class GlobalState {
public:
    using UpdateTask = std::function<QCoro::Task<void>()>;

    struct Settings {
        /// The application's version text; it feeds the default user agent.
        QString packageVersion;
        /// The brand's mixed port and DNS listen address for the first-run configuration.
        int mixedPort = 7890;
        QString dnsListen = QStringLiteral("0.0.0.0:1053");
        /// Pause between two passes of the run loop.
        std::chrono::milliseconds runLoopPeriod{1000};
        /// Where the store's own lines go (the client log).
        std::function<void(const QString&)> log;
        /// Makes the catalogue of the locale text current (empty: the platform's locale).
        std::function<void(const std::optional<QString>&)> loadLanguage;
    };

    GlobalState(Settings settings, Preferences& preferences, Scheduler& scheduler);
    ~GlobalState();
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    /// The configuration. Reading it before `init` is a programming fault (std::logic_error).
    const Config& config() const;
    std::shared_ptr<const Config> configSnapshot() const { return m_config; }
    bool hasConfig() const { return m_config != nullptr; }
    void setConfig(Config config);
    /// The transient state. Reading it before `initApp` is a programming fault.
    const AppState& appState() const;
    bool hasAppState() const { return m_appState != nullptr; }
    void setAppState(AppState state);

    bool isService() const { return m_isService; }
    void setService(bool service) { m_isService = service; }
    const QString& packageVersion() const { return m_settings.packageVersion; }
    /// Server time minus local time in milliseconds (0 within 5 s or unmeasured).
    qint64 timeOffset() const { return m_timeOffset; }
    void setTimeOffset(qint64 offset) { m_timeOffset = offset; }
    /// Where the toast stack is placed.
    const QPointF& safeMessageOffset() const { return m_safeMessageOffset; }
    void setSafeMessageOffset(QPointF offset) { m_safeMessageOffset = offset; }

    Preferences& preferences() const { return m_preferences; }
    Scheduler& scheduler() const { return m_scheduler; }
    /// The core facade the run operations talk to; set by the application once it exists.
    void attachCore(ClashCore* core) { m_core = core; }
    ClashCore* core() const { return m_core; }
    /// The one controller, once the application has made it.
    AppController* appController() const { return m_appController; }
    void setAppController(AppController* controller) { m_appController = controller; }

    // Start-up.
    /// Builds the transient state (view width, operating-system version, empty bounded lists)
    /// and runs `init`.
    QCoro::Task<void> initApp(qint64 version, double viewWidth);
    /// Loads or creates the configuration, runs the stored-data migrations, loads the language.
    /// The WebDAV password is not waited for: the secret store may be slow or hang, and the
    /// window comes after this. It joins the configuration when the store answers.
    QCoro::Task<void> init();
    /// Moves the core-settings patch of older versions into the configuration.
    QCoro::Task<void> migrateOldData();
    /// Puts the LAN card on the dashboard of older stored data, once.
    QCoro::Task<void> migrateLanProxyDefaultsIfNeeded();
    /// The configuration of a first run: record defaults with the brand's ports.
    Config firstRunConfig() const;

    // The proxy run.
    std::optional<QDateTime> startTime() const { return m_startTime; }
    /// True when a start time is set and lies before now.
    bool isStart() const;
    /// Records the start time (a second start keeps the first), starts the core's listeners
    /// and starts the run loop without waiting for it. False when the core refused or did not
    /// answer: the run is then stopped (no start time, no loop).
    QCoro::Task<bool> handleStart(std::optional<std::vector<UpdateTask>> tasks = std::nullopt);
    /// Clears the start time, stops the core's listeners and ends the run loop.
    QCoro::Task<void> handleStop();
    /// Runs one pass now and then one per period; at most one loop exists.
    QCoro::Task<void> startUpdateTasks(std::optional<std::vector<UpdateTask>> tasks = std::nullopt);
    /// Ends the loop, also when a pass is running (no pass follows it).
    void stopUpdateTasks();
    /// Runs the tasks one after another.
    QCoro::Task<void> executorUpdateTask();
    /// Whether the loop's next pass is armed.
    bool isUpdateTimerActive() const;

    // The core's parameters, read from the configuration.
    UpdateConfigParams getUpdateConfigParams(bool isPatch = false) const;
    CoreState getCoreState() const;
    /// The patch's `global-ua` when set, else the application's own user agent.
    QString ua() const;
    /// Every address outside the private, loopback, link-local and multicast ranges, as the
    /// TUN routes of the route mode that bypasses private networks.
    static const QStringList& bypassPrivateRouteAddresses();

private:
    void log(const QString& text) const;
    void fillDavPassword(const QString& key, const QString& password);

    Settings m_settings;
    Preferences& m_preferences;
    Scheduler& m_scheduler;
    bool m_isService = false;
    std::shared_ptr<const Config> m_config;
    std::shared_ptr<const AppState> m_appState;
    qint64 m_timeOffset = 0;
    QPointF m_safeMessageOffset;
    ClashCore* m_core = nullptr;
    AppController* m_appController = nullptr;

    std::optional<QDateTime> m_startTime;
    std::vector<UpdateTask> m_updateTasks;
    Scheduler::TimerId m_updateTimer = 0;
    bool m_passRunning = false;
    /// Raised by every stop, so a pass that was running when the loop stopped arms nothing.
    quint64 m_loopGeneration = 0;
    /// A WebDAV password the secret store gave before the configuration was in place.
    std::optional<std::pair<QString, QString>> m_earlyDavPassword;
    /// Gone with the store: an answer of the secret store that comes later touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// The process-wide store. The application sets it once at start-up; tests set their own.
GlobalState& globalState();
void setGlobalState(GlobalState* state);

}  // namespace veskar
