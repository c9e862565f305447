/*
 * Keeps the configuration and the transient state as shared constant records that are swapped
 * whole, loads and migrates the configuration at start-up, and drives the repeating task loop of a
 * proxy run. initApp builds the transient state and then init loads the configuration; reading
 * either record earlier throws. handleStart and handleStop tie the start time, the core's
 * listeners and the loop together. The loop is governed by three shared fields: the timer id, the
 * pass flag and a generation counter that every stop raises.
 */
#include "control/GlobalState.h"

#include "base/DownloadClient.h"
#include "control/Preferences.h"
#include "model/DavPassword.h"
#include "platform/Clock.h"
#include "proxycore/ClashCore.h"

#include <stdexcept>
#include <utility>

namespace veskar {
namespace {

// Gives the slot itself by reference, so the setter and the getter work on the same pointer.
GlobalState*& current()
{
    static GlobalState* state = nullptr;
    return state;
}

const QString kLanProxyMigrated = QStringLiteral("lan_proxy_defaults_migrated");

}  // namespace

GlobalState& globalState()
{
    GlobalState* state = current();
    if (!state) {
        throw std::logic_error("the global store was read before the application set it");
    }
    return *state;
}

// Takes no ownership: the caller keeps the store alive while it is set, and setting null makes
// globalState throw again.
void setGlobalState(GlobalState* state)
{
    current() = state;
}

GlobalState::GlobalState(Settings settings, Preferences& preferences, Scheduler& scheduler)
    : m_settings(std::move(settings)), m_preferences(preferences), m_scheduler(scheduler)
{ }

GlobalState::~GlobalState()
{
    // The armed timer's callback holds a bare this, so it must be cancelled before the object
    // goes.
    stopUpdateTasks();
}

const Config& GlobalState::config() const
{
    if (!m_config) {
        throw std::logic_error("the configuration was read before it was loaded");
    }
    return *m_config;
}

// Snapshots handed out earlier keep the old record alive and unchanged. A plain reference from
// config() does not, so it must not be used across a call that may replace the record; take a copy
// or a snapshot instead.
void GlobalState::setConfig(Config config)
{
    m_config = std::make_shared<const Config>(std::move(config));
}

const AppState& GlobalState::appState() const
{
    if (!m_appState) {
        throw std::logic_error("the transient state was read before it was built");
    }
    return *m_appState;
}

void GlobalState::setAppState(AppState state)
{
    m_appState = std::make_shared<const AppState>(std::move(state));
}

void GlobalState::log(const QString& text) const
{
    if (m_settings.log) {
        m_settings.log(text);
    }
}

QCoro::Task<void> GlobalState::initApp(qint64 version, double viewWidth)
{
    setAppState(AppState::initial(viewWidth, version));
    auto initStep = init();
    co_await std::move(initStep);
}

Config GlobalState::firstRunConfig() const
{
    Config config;
    ClashConfig patch = config.patchClashConfig;
    patch.mixedPort = m_settings.mixedPort;
    patch.dns.listen = m_settings.dnsListen;
    config.patchClashConfig = patch;
    return config;
}

QCoro::Task<void> GlobalState::init()
{
    // The password callback may run after the store is destroyed, so it holds only a weak
    // reference and tests it before touching this.
    const std::weak_ptr<bool> alive = m_alive;
    auto loading =
        m_preferences.getConfigWithoutWaitingForSecrets([this, alive](const QString& key, const QString& password) {
            if (!alive.expired()) {
                fillDavPassword(key, password);
            }
        });
    std::optional<Config> stored = co_await std::move(loading);
    if (!stored) {
        setConfig(firstRunConfig());
        // A copy, because the record behind config() may be replaced while the save is awaited.
        const Config first = config();
        auto saveConfigStep = m_preferences.saveConfig(first);
        co_await std::move(saveConfigStep);
    } else {
        setConfig(std::move(*stored));
        // The callback may have answered while the load was still awaited. The exchange empties
        // the slot as it reads it, so an early password is applied only once.
        if (const auto early = std::exchange(m_earlyDavPassword, std::nullopt)) {
            fillDavPassword(early->first, early->second);
        }
    }
    // The migrations run one after another, and each starts from a fresh config(). That way a
    // later step builds on the earlier one and keeps a password filled in during an await.
    auto migrateOldDataStep = migrateOldData();
    co_await std::move(migrateOldDataStep);
    auto migrateLanProxyDefaultsIfNeededStep = migrateLanProxyDefaultsIfNeeded();
    co_await std::move(migrateLanProxyDefaultsIfNeededStep);
    // Older installs saved a bypass entry that also matched public addresses.
    const Config narrowed = config().withNarrowedPrivateBypass();
    // Spares a write when there was nothing to narrow.
    if (!(narrowed == config())) {
        setConfig(narrowed);
        auto saveConfigStep = m_preferences.saveConfig(narrowed);
        co_await std::move(saveConfigStep);
    }
    // Comes last because the locale is read from the loaded configuration.
    if (m_settings.loadLanguage) {
        m_settings.loadLanguage(config().appSetting.locale);
    }
}

// Runs either from the secret store's callback or from init with the parked value. The password
// goes into the record in memory; nothing is saved here.
void GlobalState::fillDavPassword(const QString& key, const QString& password)
{
    if (!m_config) {
        m_earlyDavPassword = std::make_pair(key, password);
        return;
    }
    // Only into the target the password belongs to, and never over one set meanwhile.
    const std::optional<DAV>& dav = m_config->dav;
    // The key is rebuilt from the current address and user, so a password looked up for a target
    // that has changed since is dropped.
    if (password.isEmpty() || !dav || !dav->password.isEmpty() || DavPassword::storeKey(dav->uri, dav->user) != key) {
        return;
    }
    Config next = *m_config;
    next.dav->password = password;
    setConfig(std::move(next));
}

QCoro::Task<void> GlobalState::migrateOldData()
{
    // The older entry is its own marker: once it is cleared, later starts return here.
    const std::optional<ClashConfig> legacy = m_preferences.getClashConfig();
    if (!legacy) {
        co_return;
    }
    Config next = config();
    next.patchClashConfig = *legacy;
    // Set before the save, so this session uses the older settings even if saving fails.
    setConfig(next);
    // The older entry goes only once the configuration holding it is saved: a failed save keeps
    // it for the next start instead of losing the user's core settings.
    if (!co_await m_preferences.saveConfig(next)) {
        log(QStringLiteral("legacy core settings kept: the configuration could not be saved"));
        co_return;
    }
    m_preferences.clearClashConfig();
}

QCoro::Task<void> GlobalState::migrateLanProxyDefaultsIfNeeded()
{
    // A missing flag counts as not migrated.
    if (m_preferences.getBool(kLanProxyMigrated).value_or(false)) {
        co_return;
    }
    // Only the card is added: the LAN listener stays as the user left it, since an open proxy
    // on the local network must be the user's own choice.
    const Config next = config().withLanProxyCard();
    setConfig(next);
    // The flag is written only after a successful save, so a failed one is tried again at the next
    // start.
    if (co_await m_preferences.saveConfig(next)) {
        m_preferences.setBool(kLanProxyMigrated, true);
    }
}

bool GlobalState::isStart() const
{
    // The comparison is strict: at the very millisecond of the start this is still false, one
    // millisecond later it is true.
    return m_startTime && *m_startTime < m_scheduler.clock().now();
}

// With no core attached only the start time and the loop are set up. The loop's task is not
// awaited: a QCoro task starts at once and lives on when its handle is dropped.
QCoro::Task<bool> GlobalState::handleStart(std::optional<std::vector<UpdateTask>> tasks)
{
    if (!m_startTime) {
        m_startTime = m_scheduler.clock().now();
    }
    if (m_core) {
        auto startListenerStep = m_core->startListener();
        if (!co_await std::move(startListenerStep)) {
            // Without listeners nothing may count as running: the system proxy follows the run
            // time and would point at a closed port.
            log(QStringLiteral("the core did not start its listeners"));
            m_startTime.reset();
            // A repeated start may find the loop of the earlier one armed, so it has to be ended
            // here too.
            stopUpdateTasks();
            // The core keeps wanting its listeners after a refused start and would open them
            // with the next configuration it takes (a changed port, say), forwarding traffic
            // while the window says stopped: the start is taken back in the core too.
            auto rollback = m_core->stopListener();
            co_await std::move(rollback);
            co_return false;
        }
    }
    // The loop runs on its own; the start is done once its first pass has begun.
    startUpdateTasks(std::move(tasks));
    co_return true;
}

QCoro::Task<void> GlobalState::handleStop()
{
    // Cleared before the await, so isStart is already false while the core closes its listeners.
    m_startTime.reset();
    if (m_core) {
        auto stopListenerStep = m_core->stopListener();
        co_await std::move(stopListenerStep);
    }
    stopUpdateTasks();
}

// An armed timer or a running pass turns the call away, which keeps the loop single. A call
// without a list reuses the stored one, and this is how the timer's own rounds repeat the same
// tasks.
QCoro::Task<void> GlobalState::startUpdateTasks(std::optional<std::vector<UpdateTask>> tasks)
{
    if (isUpdateTimerActive() || m_passRunning) {
        co_return;
    }
    if (tasks) {
        m_updateTasks = std::move(*tasks);
    }
    // Remembered before the pass: if it was 4 and a stop during the pass makes it 5, the check
    // below returns and no timer is armed.
    const quint64 generation = m_loopGeneration;
    auto executorUpdateTaskStep = executorUpdateTask();
    co_await std::move(executorUpdateTaskStep);
    if (generation != m_loopGeneration || isUpdateTimerActive()) {
        co_return;
    }
    // Armed only after the pass has ended, so the period is a pause and passes cannot overlap:
    // with 1000 ms and a pass of 300 ms, passes begin about 1300 ms apart.
    m_updateTimer = m_scheduler.start(m_settings.runLoopPeriod, [this] {
        // Reset first, because startUpdateTasks returns early while a timer counts as active.
        m_updateTimer = 0;
        startUpdateTasks();
    });
}

void GlobalState::stopUpdateTasks()
{
    // Raised even with no timer armed: during a pass the id is 0, and the counter is what tells
    // the pass to end.
    ++m_loopGeneration;
    if (m_updateTimer != 0) {
        m_scheduler.cancel(m_updateTimer);
        m_updateTimer = 0;
    }
}

QCoro::Task<void> GlobalState::executorUpdateTask()
{
    m_passRunning = true;
    const quint64 generation = m_loopGeneration;
    // The list may be replaced by a start during the pass; this pass keeps its own.
    const std::vector<UpdateTask> tasks = m_updateTasks;
    for (const UpdateTask& task : tasks) {
        // A stop lets the current task finish and skips the remaining ones.
        if (generation != m_loopGeneration) {
            break;
        }
        // One bad reading (a garbled traffic reply) must not freeze the run time and the
        // traffic until the next start: it is logged and the loop goes on.
        try {
            // Both the call and the await are inside the try, so a task that throws before it
            // gives a coroutine is caught as well.
            auto taskStep = task();
            co_await std::move(taskStep);
        } catch (const std::exception& e) {
            log(QStringLiteral("run task failed: ") + QString::fromStdString(e.what()));
        } catch (...) {
            log(QStringLiteral("run task failed"));
        }
    }
    // Reached after failed tasks too, since their exceptions end in the catches. Left true, the
    // flag would block later calls of startUpdateTasks.
    m_passRunning = false;
}

bool GlobalState::isUpdateTimerActive() const
{
    return m_updateTimer != 0 && m_scheduler.isActive(m_updateTimer);
}

UpdateConfigParams GlobalState::getUpdateConfigParams(bool isPatch) const
{
    const Config& c = config();
    UpdateConfigParams params;
    params.profileId = c.currentProfileId.value_or(QString());
    // A copy: the routes and user agent filled in below go to the core, while the stored
    // configuration keeps its own values.
    ClashConfig patch = c.patchClashConfig;
    if (c.networkProps.routeMode == RouteMode::bypassPrivate) {
        // Replaces the routes of the patch in this mode; in other modes they pass through as
        // stored.
        patch.tun.routeAddress = bypassPrivateRouteAddresses();
    }
    patch.globalUa = ua();
    params.config = patch.toJson();
    params.params.isPatch = isPatch;
    if (const std::optional<Profile> profile = c.currentProfile()) {
        params.params.selectedMap = profile->selectedMap;
    }
    params.params.overrideDns = c.overrideDns;
    params.params.testUrl = c.appSetting.testUrl;
    return params;
}

CoreState GlobalState::getCoreState() const
{
    const Config& c = config();
    CoreState state;
    state.vpnProps = c.vpnProps.toJson();
    state.onlyStatisticsProxy = c.appSetting.onlyStatisticsProxy;
    if (const std::optional<Profile> profile = c.currentProfile()) {
        // A profile without a label is shown by its id.
        state.currentProfileName = profile->label.value_or(profile->id);
    }
    state.bypassDomain = c.networkProps.bypassDomain;
    return state;
}

QString GlobalState::ua() const
{
    const std::optional<QString>& set = config().patchClashConfig.globalUa;
    // An empty text that is set still counts as set and is returned as it is.
    return set ? *set : DownloadClient::defaultUserAgent(m_settings.packageVersion);
}

const QStringList& GlobalState::bypassPrivateRouteAddresses()
{
    static const QStringList addresses = [] {
        QStringList out;
        for (const char* block :
            {"1.0.0.0/8", "2.0.0.0/7", "4.0.0.0/6", "8.0.0.0/7", "11.0.0.0/8", "12.0.0.0/6", "16.0.0.0/4", "32.0.0.0/3",
                "64.0.0.0/3", "96.0.0.0/4", "112.0.0.0/5", "120.0.0.0/6", "124.0.0.0/7", "126.0.0.0/8", "128.0.0.0/3",
                "160.0.0.0/5", "168.0.0.0/8", "169.0.0.0/9", "169.128.0.0/10", "169.192.0.0/11", "169.224.0.0/12",
                "169.240.0.0/13", "169.248.0.0/14", "169.252.0.0/15", "169.255.0.0/16", "170.0.0.0/7", "172.0.0.0/12",
                "172.32.0.0/11", "172.64.0.0/10", "172.128.0.0/9", "173.0.0.0/8", "174.0.0.0/7", "176.0.0.0/4",
                "192.0.0.0/9", "192.128.0.0/11", "192.160.0.0/13", "192.169.0.0/16", "192.170.0.0/15", "192.172.0.0/14",
                "192.176.0.0/12", "192.192.0.0/10", "193.0.0.0/8", "194.0.0.0/7", "196.0.0.0/6", "200.0.0.0/5",
                "208.0.0.0/4", "240.0.0.0/5", "248.0.0.0/6", "252.0.0.0/7", "254.0.0.0/8", "255.0.0.0/9",
                "255.128.0.0/10", "255.192.0.0/11", "255.224.0.0/12", "255.240.0.0/13", "255.248.0.0/14",
                "255.252.0.0/15", "255.254.0.0/16", "255.255.0.0/17", "255.255.128.0/18", "255.255.192.0/19",
                "255.255.224.0/20", "255.255.240.0/21", "255.255.248.0/22", "255.255.252.0/23", "255.255.254.0/24",
                "255.255.255.0/25", "255.255.255.128/26", "255.255.255.192/27", "255.255.255.224/28",
                "255.255.255.240/29", "255.255.255.248/30", "255.255.255.252/31", "255.255.255.254/32", "::/1",
                "8000::/2", "c000::/3", "e000::/4", "f000::/5", "f800::/6", "fe00::/9", "fec0::/10"}) {
            out.append(QString::fromLatin1(block));
        }
        return out;
    }();
    return addresses;
}

}  // namespace veskar
