/*
 * Ties the settings store, the proxy core, the helper service and the window together for
 * start-up, the proxy run, profile changes, backup and exit. A profile is applied through
 * applyProfile, which brings the core up through one shared attempt, sends the configuration, and
 * reads groups and providers back into the store. The work is done in coroutines, so a method that
 * uses members after a wait takes a QPointer to the controller first and checks it when the wait
 * is over. Requests that come in bursts have debounced variants, and those that call the
 * controller back hold the same guard.
 */
#include "control/AppController.h"

#include "base/AppPath.h"
#include "base/BackgroundWork.h"
#include "base/Picker.h"
#include "control/AccountSubscriptionAddress.h"
#include "control/AccountSync.h"
#include "control/AppDialogs.h"
#include "control/AppWindow.h"
#include "control/AsyncResults.h"
#include "control/Debouncer.h"
#include "control/DesktopServices.h"
#include "control/ExitSequence.h"
#include "control/ExportFileNames.h"
#include "control/GlobalGroupRepair.h"
#include "control/GlobalState.h"
#include "control/LoadingIndicator.h"
#include "control/LocalAddress.h"
#include "control/ManagedSubscription.h"
#include "control/PageController.h"
#include "control/Preferences.h"
#include "control/ProxySort.h"
#include "control/SafeRun.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "control/UrlLauncher.h"
#include "control/WindowsHelper.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "platform/Clock.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashHandlerInterface.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashService.h"
#include "proxycore/CoreConfigStatus.h"
#include "proxycore/ProfileFiles.h"
#include "proxycore/VeskarHttpOverrides.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <stdexcept>

namespace veskar {
namespace {

using GlobalGroupRepair::isDirectOrReject;

/// A failure shown with the "Exception: " prefix, as failures that carry a message are.
class ControllerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The text a failure is shown and recorded with.
QString failureText(const std::exception_ptr& error)
{
    // A stored exception can be told apart only by throwing it again. ControllerException has to
    // be caught before the catch-all, or its message would lose the prefix.
    try {
        std::rethrow_exception(error);
    } catch (const ControllerException& e) {
        return QStringLiteral("Exception: ") + QString::fromStdString(e.what());
    } catch (...) {
        return FailureText::of(std::current_exception(), FailureText::unknownError());
    }
}

/// What a failure says for the log: a catalogued failure's diagnostic, not the user's text.
QString failureDiagnostic(const std::exception_ptr& error)
{
    // Whatever derives from std::exception, ControllerException included, gives its bare what()
    // without the prefix; a thrown object of another kind gets the fixed text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown failure");
    }
}

/// Whether another program holds the mixed port: the address the core binds (every address with
/// LAN access) cannot be bound for that reason.
bool mixedPortTaken(int port, bool lan)
{
    // A port outside 1..65535 counts as not taken. The cast below would wrap it, 65536 to 0 for
    // instance, and listening on port 0 takes whichever port is free, which says nothing about the
    // one asked for.
    if (port <= 0 || port > 65535) {
        return false;
    }
    QTcpServer probe;
    const QHostAddress address = lan ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
    if (probe.listen(address, static_cast<quint16>(port))) {
        // The probe must let go of the port before the core tries it. The answer holds for this
        // moment only, since another program may take the port right after.
        probe.close();
        return false;
    }
    // A bind that fails for another reason, such as missing rights, does not count as taken, so
    // the user is not told to look for a program that is not there.
    return probe.serverError() == QAbstractSocket::AddressInUseError;
}

/// One core initialisation that every caller arriving meanwhile waits for.
struct InitAttempt {
    bool done = false;
    bool result = false;
    // Set when the attempt threw; it then outranks result, as await_resume looks at it first.
    std::exception_ptr error;
    // Suspended callers, not owned. Each handle is resumed once by finish.
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        // Set before the waiters resume, so that one of them awaiting this attempt again passes
        // through await_ready instead of queueing for a finish that has already run.
        done = true;
        // resume runs the waiter inside this call up to its next suspension. Taking the list out
        // first leaves waiters empty, so no handle can be resumed twice.
        for (std::coroutine_handle<> waiter : std::exchange(waiters, {})) {
            waiter.resume();
        }
    }
};

// Lets a coroutine wait for an InitAttempt: it goes straight on if the attempt has ended,
// otherwise its handle is parked in waiters until finish. It shares ownership because the
// controller drops its own reference before finish is called.
struct InitAttemptAwaiter {
    std::shared_ptr<InitAttempt> attempt;
    bool await_ready() const noexcept { return attempt->done; }
    void await_suspend(std::coroutine_handle<> handle) { attempt->waiters.push_back(handle); }
    // Each caller gets the same outcome: the stored failure is thrown anew for each of them,
    // otherwise the result is returned.
    bool await_resume() const
    {
        if (attempt->error) {
            std::rethrow_exception(attempt->error);
        }
        return attempt->result;
    }
};

// One step of a sequence: starts when called.
using Step = std::function<QCoro::Task<void>()>;

// Runs `steps` one after another, each once the one before has ended; none once `owner` has
// gone. A step's failure ends the sequence with it.
QCoro::Task<void> inOrder(QPointer<QObject> owner, QList<Step> steps)
{
    // The copies live in this coroutine's frame, so the list and its callables stay in place
    // across the waits whatever the caller does with its own.
    const QPointer<QObject> guard = owner;
    const QList<Step> sequence = steps;
    for (const Step& step : sequence) {
        // The steps used here capture a bare controller pointer, so the owner has to be checked
        // before each call and not just once at the start.
        if (!guard) {
            co_return;
        }
        auto running = step();
        co_await std::move(running);
    }
}

}  // namespace

/// The exit's steps that the controller itself carries out.
class ControllerExitHost final : public ExitSequence::Host {
public:
    explicit ControllerExitHost(AppController& controller) : m_controller(controller) { }
    QCoro::Task<void> savePreferences() override { return m_controller.savePreferences(); }
    // Goes through updateStatus, so the exit also clears the run time and the traffic figures and
    // tells the account layer, as an ordinary stop does.
    QCoro::Task<void> stopRun() override { return m_controller.updateStatus(false); }
    void log(const QString& text) override { m_controller.log(text); }
    void finished() override { emit m_controller.exitFinished(); }

private:
    // Not owned: the controller owns the Impl that holds this host.
    AppController& m_controller;
};

struct AppController::Impl {
    explicit Impl(AppController& controller) : exitHost(controller) { }
    // Set only while an initialisation is under way; initCore joins it when it is there.
    std::shared_ptr<InitAttempt> initAttempt;
    // Declared before exit, which is built on it. Members are destroyed in reverse order, so the
    // sequence goes before its host.
    ControllerExitHost exitHost;
    std::unique_ptr<ExitSequence> exit;
};

AppController::AppController(Services services, QObject* parent) : AppController(services, Settings{}, parent)
{ }

AppController::AppController(Services services, Settings settings, QObject* parent)
    : QObject(parent), m_services(services), m_settings(settings), m_impl(std::make_unique<Impl>(*this))
{
    // The services that the methods below use without a test are checked once here. The others,
    // such as dialogs, window, helper and picker, may be null, and code that uses them has to test
    // them first.
    if (!m_services.state || !m_services.providers || !m_services.selectors || !m_services.core ||
        !m_services.debouncer || !m_services.configStatus) {
        throw std::logic_error("the controller needs the store, its notifiers and selectors, the core, the "
                               "debouncer and the configuration status");
    }
    // Built only after the check above, since the state, the debouncer and the core are
    // dereferenced here.
    m_impl->exit = std::make_unique<ExitSequence>(m_impl->exitHost,
        ExitSequence::Services{*m_services.state, *m_services.debouncer, *m_services.core, m_services.coreService,
            m_services.desktop, m_services.helper, m_services.window},
        m_settings.exit);
    // HTTP clients follow the proxy run and its port.
    StateSelectors& selectors = *m_services.selectors;
    // The changed signals report later changes only, so the present values are handed over once
    // before connecting.
    VeskarHttpOverrides::setRunning(selectors.isStart.value());
    VeskarHttpOverrides::setMixedPort(selectors.mixedPort.value());
    connect(&selectors.isStart, &Watchable::changed, this,
        [&selectors] { VeskarHttpOverrides::setRunning(selectors.isStart.value()); });
    connect(&selectors.mixedPort, &Watchable::changed, this,
        [&selectors] { VeskarHttpOverrides::setMixedPort(selectors.mixedPort.value()); });
    // A changed setting reaches the disk shortly after, not only at exit: a crash or a killed
    // process would otherwise lose it.
    StateProviders& p = *m_services.providers;
    // A persisted slice added to the store needs an entry here too; otherwise a change to it
    // reaches the disk only with some other save.
    const std::initializer_list<Watchable*> configSlices{&p.appSetting, &p.profiles, &p.currentProfileId,
        &p.hotKeyActions, &p.overrideDns, &p.appDAVSetting, &p.networkSetting, &p.vpnSetting, &p.themeSetting,
        &p.proxiesStyleSetting, &p.windowSetting, &p.patchClashConfig};
    for (Watchable* slice : configSlices) {
        connect(slice, &Watchable::changed, this, &AppController::saveChangeSoon);
    }
}

void AppController::saveChangeSoon()
{
    // A store that did not open is left as it is until the user decided about it.
    if (isExiting() || !m_services.state->preferences().isInit()) {
        return;
    }
    const QPointer<AppController> self(this);
    // Uses the same tag as savePreferencesDebounce, but with the pause from the settings. The
    // guard is needed because the callback may come due after the controller has gone.
    m_services.debouncer->call(
        DebounceTag::savePreferences,
        [self] {
            if (self) {
                // The returned task is dropped on purpose: a QCoro task starts when it is called
                // and runs on without being awaited.
                self->savePreferences();
            }
        },
        m_settings.savePause);
}

// Defined here, where Impl is a complete type, because unique_ptr needs the whole type to delete
// it.
AppController::~AppController() = default;

void AppController::log(const QString& text)
{
    const QString line = QStringLiteral("[Client] ") + text;
    qInfo().noquote() << line;
    // In a service run, or before the application state exists, the text goes to the Qt log only
    // and not into the log list.
    if (!m_services.state->isService() && m_services.state->hasAppState()) {
        addLog(Log(LogLevel::info, line));
    }
}

// Life cycle.

QCoro::Task<void> AppController::init()
{
    // Runs start-up in a fixed order. Each wait is followed by a guard check, because the user may
    // close the application while the core is still coming up.
    QPointer<AppController> self(this);
    auto handlePreferenceStep = handlePreference();
    co_await std::move(handlePreferenceStep);
    // When the store did not open, handlePreference has gone through the exit instead, and
    // start-up must not bring up a core behind it.
    if (!self || isExiting()) {
        co_return;
    }
    // The result is not looked at here: with a profile selected, applyProfile asks for the core
    // again and records and shows a failure itself.
    auto initCoreStep = initCore();
    co_await std::move(initCoreStep);
    if (!self) {
        co_return;
    }
    // The profile goes first, so the core has its configuration before initStatus may start the
    // run. The global group is looked at last, when the groups read by the apply are in the store.
    const QList<Step> startSteps{
        [this] { return applyProfile(true); },
        [this] { return initStatus(); },
        [this] { return checkAndFixGlobalProxy(); },
    };
    auto starting = inOrder(this, startSteps);
    co_await std::move(starting);
    if (!self) {
        co_return;
    }
    updateTray();
    const AppSettingProps& app = m_services.providers->appSetting.value();
    if (m_services.desktop) {
        m_services.desktop->updateAutoLaunch(app.autoLaunch);
        m_services.desktop->autoCheckUpdate();
    }
    if (m_services.window) {
        if (app.silentLaunch) {
            m_services.window->hide();
        } else {
            m_services.window->show();
        }
    }
    // Set last, so whoever watches it finds the run status, the tray and the window already dealt
    // with.
    m_services.providers->init.set(true);
}

// Deals with a store file that could not be opened: asks the user, removes the file only on a yes,
// and exits in either case. After a no the file is still on disk at the next start.
QCoro::Task<void> AppController::handlePreference()
{
    QPointer<AppController> self(this);
    if (m_services.state->preferences().isInit()) {
        co_return;
    }
    // Copied before the question because the removal below comes ahead of the guard check and so
    // must not touch a member.
    const QString storePath = m_services.state->preferences().filePath();
    std::optional<bool> answer;
    if (m_services.dialogs) {
        const AppLocalizations& texts = appLocalizations();
        const QString title = texts.tip();
        const QString message = texts.cacheCorrupt();
        answer = co_await m_services.dialogs->showMessage(title, message);
    }
    // Compared with true, not merely tested: the optional is empty when nobody answered, and an
    // answered no is an optional that holds false, which a plain test would take for a yes.
    if (answer == true) {
        QFile::remove(storePath);
    }
    if (!self) {
        co_return;
    }
    auto handleExitStep = handleExit();
    co_await std::move(handleExitStep);
}

// The first caller stores an attempt and runs initCoreAttempt; callers that arrive during its
// waits find the stored attempt and suspend on it instead of starting the core a second time.
QCoro::Task<bool> AppController::initCore()
{
    QPointer<AppController> self(this);
    if (auto attempt = m_impl->initAttempt) {
        InitAttemptAwaiter awaiter{attempt};
        co_return co_await awaiter;
    }
    auto attempt = std::make_shared<InitAttempt>();
    // Stored before the first wait, as callers can arrive from that point on.
    m_impl->initAttempt = attempt;
    try {
        auto running = initCoreAttempt();
        attempt->result = co_await std::move(running);
    } catch (...) {
        // Kept instead of let out at once: the waiters must be resumed first, or they would stay
        // suspended for good.
        attempt->error = std::current_exception();
    }
    // Dropped before finish, so that a waiter which resumes and calls initCore again starts a new
    // attempt and does not join this ended one. When the controller has gone, m_impl has gone with
    // it.
    if (self) {
        m_impl->initAttempt.reset();
    }
    // The callers that joined this attempt are told even when the controller is gone: each
    // checks its own guard once it resumes.
    attempt->finish();
    // The caller that ran the attempt takes its outcome the same way as those that joined: the
    // stored failure is thrown, otherwise the result comes back.
    const InitAttemptAwaiter outcome{attempt};
    co_return outcome.await_resume();
}

// Asks first whether the core is already up. If not, success takes a yes from setState, from init
// and from a second isInit. False covers a refusal as well as a controller that has gone
// meanwhile, which is why callers check their own guard before they read it.
QCoro::Task<bool> AppController::initCoreAttempt()
{
    QPointer<AppController> self(this);
    auto initialised = m_services.core->isInit();
    const bool already = co_await std::move(initialised);
    if (!self) {
        co_return false;
    }
    if (already) {
        co_return true;
    }
    qInfo().noquote() << QStringLiteral("[Core][init] start");
    const CoreState coreState = m_services.state->getCoreState();
    auto setState = m_services.core->setState(coreState);
    const bool stateOk = co_await std::move(setState);
    if (!self) {
        co_return false;
    }
    auto initialising = m_services.core->init();
    const bool initOk = co_await std::move(initialising);
    if (!self) {
        co_return false;
    }
    // The core is asked once more, so a yes from init alone does not count as ready.
    auto asking = m_services.core->isInit();
    const bool ready = co_await std::move(asking);
    if (!self) {
        co_return false;
    }
    const auto text = [](bool b) {
        return b ? QStringLiteral("true") : QStringLiteral("false");
    };
    // The steps are judged together at the end, not one by one, so the log line for a failure
    // shows all three answers.
    if (stateOk && initOk && ready) {
        qInfo().noquote() << QStringLiteral("[Core][init] success");
        co_return true;
    }
    qInfo().noquote() << QStringLiteral("[Core][init] failed stateOk=") + text(stateOk) + QStringLiteral(" initOk=") +
            text(initOk) + QStringLiteral(" ready=") + text(ready);
    co_return false;
}

QCoro::Task<void> AppController::initStatus()
{
    QPointer<AppController> self(this);
    // The run starts when the state says it is already on or the user wants it at launch.
    // Otherwise updateStatus(false) goes through the whole stop and resets the run figures in the
    // store.
    const bool isStart = m_services.state->isStart() || m_services.providers->appSetting.value().autoRun;
    auto updateStatusStep = updateStatus(isStart);
    co_await std::move(updateStatusStep);
    if (!self) {
        co_return;
    }
    if (!isStart) {
        addCheckIpNumDebounce();
    }
}

// Restarts the core where there is a service for it, then initialises it again. A failed restart
// is logged and the initialisation is tried all the same. The profile is not applied here:
// restartCore does that afterwards, and updateClashConfigInner goes on to send the configuration
// itself.
QCoro::Task<void> AppController::restartCoreOnly()
{
    QPointer<AppController> self(this);
    if (m_services.coreService) {
        QString failure;
        try {
            auto reStartStep = m_services.coreService->reStart();
            co_await std::move(reStartStep);
        } catch (const std::exception& e) {
            failure = QString::fromStdString(e.what());
        }
        if (!self) {
            co_return;
        }
        if (!failure.isEmpty()) {
            log(QStringLiteral("core restart failed: ") + failure);
        }
    }
    auto initCoreStep = initCore();
    co_await std::move(initCoreStep);
}

// Restarts the core, applies the profile and, if the proxy was running, starts the run again. Does
// nothing during an exit, which would otherwise get a fresh core while it is closing down.
QCoro::Task<void> AppController::restartCore()
{
    if (isExiting()) {
        co_return;
    }
    QPointer<AppController> self(this);
    auto restartCoreOnlyStep = restartCoreOnly();
    co_await std::move(restartCoreOnlyStep);
    if (!self) {
        co_return;
    }
    auto applyProfileStep = applyProfile(true);
    co_await std::move(applyProfileStep);
    if (!self) {
        co_return;
    }
    // A run time in the store means the proxy was on before the restart.
    if (m_services.providers->runTime.value()) {
        auto handleStartStep = m_services.state->handleStart();
        const bool started = co_await std::move(handleStartStep);
        if (!self || started) {
            co_return;
        }
        // A refused start goes through the whole stop first, so the store does not go on showing a
        // run; only then is the user told why.
        auto stopStep = updateStatus(false);
        co_await std::move(stopStep);
        if (!self) {
            co_return;
        }
        startRefused();
    }
}

// Takes a copy of the configuration before the wait, so what is written is the state at the moment
// of the call. Changes made during the write need a save of their own.
QCoro::Task<void> AppController::savePreferences()
{
    log(QStringLiteral("save preferences"));
    const Config config = m_services.state->config();
    auto preferencesStep = m_services.state->preferences().saveConfig(config);
    co_await std::move(preferencesStep);
}

void AppController::savePreferencesDebounce()
{
    const QPointer<AppController> self(this);
    m_services.debouncer->call(DebounceTag::savePreferences, [self] {
        if (self) {
            self->savePreferences();
        }
    });
}

// With minimizeOnExit the window is only hidden and the application runs on. The settings are then
// saved through the debouncer, since the exit sequence does not run.
QCoro::Task<void> AppController::handleBackOrExit()
{
    if (m_services.providers->appSetting.value().minimizeOnExit) {
        savePreferencesDebounce();
        if (m_services.window) {
            m_services.window->hide();
        }
        co_return;
    }
    auto handleExitStep = handleExit();
    co_await std::move(handleExitStep);
}

QCoro::Task<void> AppController::handleExit()
{
    return m_impl->exit->run();
}

bool AppController::isExiting() const
{
    return m_impl->exit->isRunning();
}

// The proxy run.

QCoro::Task<void> AppController::updateStatus(bool isStart)
{
    // Turns the proxy run on or off and brings the store, the account layer and the IP check in
    // line with it. The store is not marked as running before the core has accepted the start.
    QPointer<AppController> self(this);
    if (isStart) {
        // Handed to handleStart as the run's recurring updates. The first never suspends and is a
        // coroutine only to fit the task type; the second hands on the task of the traffic
        // reading.
        std::vector<GlobalState::UpdateTask> tasks{[this]() -> QCoro::Task<void> {
                                                       updateRunTime();
                                                       co_return;
                                                   },
            [this]() {
                return updateTraffic();
            }};
        auto handleStartStep = m_services.state->handleStart(std::move(tasks));
        const bool started = co_await std::move(handleStartStep);
        if (!self) {
            co_return;
        }
        if (!started) {
            // Clears a run time that may already be in the store, so a refused start does not look
            // like a running proxy.
            m_services.providers->runTime.set(std::nullopt);
            startRefused();
            co_return;
        }
        if (m_services.account) {
            m_services.account->setTrafficThroughTunnel(true);
        }
        const std::optional<Profile> profile = m_services.selectors->currentProfile.value();
        if (profile && m_services.profileFiles) {
            // Only the file's time is read: the file is never created here, since an empty
            // file would count as present and block its download.
            const std::optional<qint64> modified = m_services.profileFiles->profileLastModified(profile->id);
            // The file is newer than the one the core was last given, for example 1500 against
            // 1000, so the profile is applied again. A successful apply asks for the IP check
            // itself, hence the early return. With nothing applied yet there is no time to
            // compare, and no apply is asked for.
            if (modified && m_lastProfileModified && *m_lastProfileModified < *modified) {
                applyProfileDebounce(false);
                co_return;
            }
        }
        addCheckIpNumDebounce();
        co_return;
    }
    // From the end of this wait on the stop runs without another one, so the counters, the figures
    // and the run time change together, as seen from the event loop.
    auto handleStopStep = m_services.state->handleStop();
    co_await std::move(handleStopStep);
    if (!self) {
        co_return;
    }
    if (m_services.account) {
        m_services.account->setTrafficThroughTunnel(false);
    }
    m_services.core->resetTraffic();
    // Marks the traffic readings begun before this stop as outdated; updateTraffic compares the
    // number before it stores anything.
    ++m_trafficResets;
    StateProviders& p = *m_services.providers;
    p.traffics.clear();
    p.totalTraffic.set(Traffic{});
    p.runTime.set(std::nullopt);
    addCheckIpNumDebounce();
}

// The probe cannot tell who holds a port. It is therefore asked only about a port this core should
// not have itself: after a refused start, or for a new port that differs from the applied one.
bool AppController::mixedPortHeldElsewhere(int port) const
{
    // The core names a port it cannot open only in its own log, in its own words; the one cause
    // the user can mend alone, another program on the mixed port, is found by trying the port.
    return mixedPortTaken(port, m_services.providers->patchClashConfig.value().allowLan);
}

// Tells the user why a start failed, naming the port when another program has it and giving the
// general message otherwise. restartCore calls this after the stop, so the core's own listener is
// not mistaken for a stranger's.
void AppController::startRefused()
{
    const int port = m_services.selectors->mixedPort.value();
    if (mixedPortHeldElsewhere(port)) {
        log(QStringLiteral("the proxy was not started: the mixed port %1 is taken").arg(port));
        showNotifier(appLocalizations().mixedPortTaken(port));
        return;
    }
    log(QStringLiteral("the proxy was not started: the core refused or did not answer"));
    showNotifier(appLocalizations().coreInitializationFailed());
}

std::optional<QString> AppController::portChangeRefused(int askedPort)
{
    // A running core that cannot open the new port keeps listening on the one it had. The
    // setting goes back to that port, so Override names the port the proxy is reached on and
    // the proxy goes on working; the user is told which port is taken and what to do.
    if (!m_appliedMixedPort || *m_appliedMixedPort == askedPort || !m_services.state->startTime() ||
        !mixedPortHeldElsewhere(askedPort)) {
        // There is no earlier port to go back to, the port was not changed, the proxy is not
        // running, or the new port is free. The port is then not the cause, and the caller treats
        // the core's message as a failure.
        return std::nullopt;
    }
    const int kept = *m_appliedMixedPort;
    log(QStringLiteral("the mixed port stays %1: the port %2 is taken").arg(kept).arg(askedPort));
    // With 20000 applied and 30000 asked for but taken, the setting returns to 20000. The changed
    // slice is also one that saveChangeSoon listens to, so the kept port reaches the disk as well.
    m_services.providers->patchClashConfig.update([kept](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mixedPort = kept;
        return next;
    });
    // Returned and not shown here: the caller shows it only once the core has accepted the rest of
    // the change with the kept port.
    return appLocalizations().mixedPortTakenKept(askedPort, kept);
}

// A toggle: a run time in the store means the proxy is on, so its presence asks for a stop and its
// absence for a start.
void AppController::updateStart()
{
    updateStatus(!m_services.providers->runTime.value().has_value());
}

void AppController::updateRunTime()
{
    const std::optional<QDateTime> start = m_services.state->startTime();
    if (!start) {
        m_services.providers->runTime.set(std::nullopt);
        return;
    }
    const qint64 now = m_services.state->scheduler().clock().nowMs();
    // Milliseconds since the start by the scheduler's clock: a start at 10000 read at 12500 gives
    // 2500.
    m_services.providers->runTime.set(now - start->toMSecsSinceEpoch());
}

QCoro::Task<void> AppController::updateTraffic()
{
    // A reading still under way when the proxy stops must not bring back the figures the stop
    // has just reset.
    QPointer<AppController> self(this);
    const quint64 resets = m_trafficResets;
    const Traffic traffic = co_await m_services.core->getTraffic();
    if (!self || resets != m_trafficResets) {
        co_return;
    }
    m_services.providers->traffics.add(traffic);
    const Traffic total = co_await m_services.core->getTotalTraffic();
    // Checked a second time because a stop may also fall into this wait. The reading added above
    // has then already been cleared by it.
    if (!self || resets != m_trafficResets) {
        co_return;
    }
    m_services.providers->totalTraffic.set(total);
}

// Stores the mode and, for global mode, repairs a global group set to direct or reject, as that
// choice would leave global mode without a proxy. The repair is tried even if the mode was global
// already.
void AppController::changeMode(Mode mode)
{
    StateProviders& p = *m_services.providers;
    p.patchClashConfig.update([mode](const ClashConfig& c) -> std::optional<ClashConfig> {
        if (c.mode == mode) {
            return std::nullopt;
        }
        ClashConfig next = c;
        next.mode = mode;
        return next;
    });
    if (mode == Mode::global) {
        const QList<Group> groups = p.groups.value();
        for (const Group& group : groups) {
            if (!StateSelectors::isGlobalGroup(group.name)) {
                continue;
            }
            const std::optional<QString> selected = getSelectedProxyName(group.name);
            if (selected && isDirectOrReject(*selected)) {
                // Stores the group's first other proxy and has the core select it.
                updateCurrentSelectedMap(group.name, *selected);
            }
        }
    }
    addCheckIpNumDebounce();
}

QCoro::Task<void> AppController::updateLocalIp()
{
    QPointer<AppController> self(this);
    // Emptied before the pause, so that the old address is not shown while the new one is being
    // looked up.
    m_services.providers->localIp.assign(std::nullopt);
    auto pause = m_services.state->scheduler().sleep(m_settings.localIpPause);
    co_await std::move(pause);
    if (!self) {
        co_return;
    }
    // A lookup given in the settings takes the place of the system's own.
    const QString address = m_settings.localIpLookup ? m_settings.localIpLookup() : LocalAddress::preferredIp();
    m_services.providers->localIp.assign(address);
}

// Applying profiles and core settings.

QCoro::Task<void> AppController::applyProfile(bool silence, bool throwOnError)
{
    // The status is reached through the controller after every wait, never through a reference
    // kept across one: a sign-out or an exit may take both away while the apply waits.
    QPointer<AppController> self(this);
    // Fixed for the whole apply: the status marks below carry this id even if another profile
    // becomes current during a wait.
    const QString profileId = m_services.providers->currentProfileId.value().value_or(QString());
    // Without a profile there is nothing to send; the status is reset and the core is left alone.
    if (profileId.isEmpty()) {
        m_services.configStatus->reset();
        co_return;
    }
    m_services.configStatus->markApplying(profileId);
    // The loading display is used only when the caller wants to be seen and the display is there.
    // Otherwise the apply runs directly and its failure is reported further down.
    const bool withLoading = !silence && m_services.loading && m_services.loading->isMounted();
    std::exception_ptr failure;
    if (withLoading) {
        // loadingRun gives back only whether the run succeeded, so applyWithLoading leaves the
        // failure's text here. The string is shared because both the task and this method hold on
        // to it.
        auto recorded = std::make_shared<QString>();
        const QString title = appLocalizations().tip();
        auto run = m_services.loading->loadingRun([this, recorded] { return applyWithLoading(recorded); }, title);
        const bool ok = co_await std::move(run);
        if (!self) {
            co_return;
        }
        if (!ok) {
            const QString recordedText = recorded->isEmpty() ? QStringLiteral("apply failed") : *recorded;
            m_services.configStatus->markFailed(recordedText, profileId);
            co_return;
        }
    } else {
        // The failure is carried out of the handler because co_await is not allowed inside a catch
        // block, and the message shown below has to be awaited.
        try {
            auto step = initCoreAndApplyCurrentProfile();
            co_await std::move(step);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
    }
    if (!failure) {
        try {
            // The profile counts as ready before the global group is looked at. If that repair
            // throws, the code below turns the status into failed.
            m_services.configStatus->markReady(profileId);
            auto checkAndFixGlobalProxyStep = checkAndFixGlobalProxy();
            co_await std::move(checkAndFixGlobalProxyStep);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (!failure) {
            addCheckIpNumDebounce();
            co_return;
        }
    }
    const QString text = failureText(failure);
    m_services.configStatus->markFailed(text, profileId);
    // With the loading display only a failed repair of the global group gets this far, and it is
    // recorded without a message. Otherwise a silent apply shows a passing notice and an open one
    // a dialog.
    if (!withLoading) {
        if (silence) {
            showNotifier(text);
        } else if (m_services.dialogs) {
            const QString title = appLocalizations().tip();
            auto showMessageStep = m_services.dialogs->showMessage(title, text);
            co_await std::move(showMessageStep);
        }
    }
    // Only parameters and locals are used after the dialog's wait, so no guard check is needed
    // here.
    if (throwOnError) {
        std::rethrow_exception(failure);
    }
}

// Turns initCore's plain false into an exception, so that callers meet a core that did not come up
// and a refused configuration in the same way.
QCoro::Task<void> AppController::initCoreAndApplyCurrentProfile()
{
    QPointer<AppController> self(this);
    auto init = initCore();
    const bool initialised = co_await std::move(init);
    if (!self) {
        co_return;
    }
    if (!initialised) {
        throw ControllerException(appLocalizations().coreInitializationFailed().toStdString());
    }
    auto apply = applyCurrentProfileOrThrow();
    co_await std::move(apply);
}

// Writes down the text of a failure for applyProfile and lets the failure go on.
QCoro::Task<void> AppController::applyWithLoading(std::shared_ptr<QString> failure)
{
    try {
        auto step = initCoreAndApplyCurrentProfile();
        co_await std::move(step);
    } catch (...) {
        *failure = failureText(std::current_exception());
        // Passed on so that loadingRun still sees the run as failed; swallowing it would make
        // applyProfile mark the profile as ready.
        throw;
    }
}

void AppController::applyProfileDebounce(bool silence)
{
    const QPointer<AppController> self(this);
    m_services.debouncer->call(DebounceTag::applyProfile, [self, silence] {
        if (self) {
            self->applyProfile(silence);
        }
    });
}

QCoro::Task<void> AppController::applyCurrentProfileOrThrow()
{
    m_services.core->requestGc();
    // The order matters: groups and providers are read from the core after it has taken the
    // configuration they come from. A failed step ends the apply and leaves the later reads
    // undone.
    const QList<Step> applySteps{
        [this] { return updateClashConfigInner(false); },
        [this] { return updateGroupsStrict(); },
        [this] { return updateProvidersStrict(); },
    };
    auto applying = inOrder(this, applySteps);
    co_await std::move(applying);
}

// Polls the helper service until it is usable or the time limit is reached. The caller must have
// made sure that there is a helper. False means no answer in time or a controller that has gone.
QCoro::Task<bool> AppController::waitForHelperAnswer()
{
    QPointer<AppController> self(this);
    const qint64 deadline = m_services.state->scheduler().clock().nowMs() + m_settings.helperAnswerLimit.count();
    while (true) {
        auto asking = m_services.helper->isUsable();
        const bool usable = co_await std::move(asking);
        if (!self) {
            co_return false;
        }
        if (usable) {
            co_return true;
        }
        Scheduler& scheduler = m_services.state->scheduler();
        // Gives up as soon as another pause would end past the deadline, instead of sleeping in
        // vain. With a limit of 10000 ms and a pause of 500 ms, a no at 9400 is followed by one
        // more question, a no at 9700 is not.
        if (scheduler.clock().nowMs() + m_settings.helperPollPause.count() > deadline) {
            co_return false;
        }
        auto sleepStep = scheduler.sleep(m_settings.helperPollPause);
        co_await std::move(sleepStep);
        if (!self) {
            co_return false;
        }
    }
}

// Sends the present settings to the core: checks the profile's file, gets the rights for TUN, sets
// the core's logging, sends the update and, if only the port was refused, sends it once more with
// the old port. A remaining message from the core is thrown. The fields that record what was
// applied are written only after success, so a failed apply leaves the former record standing.
QCoro::Task<void> AppController::updateClashConfigInner(bool isPatch)
{
    QPointer<AppController> self(this);
    const std::optional<Profile> profile = m_services.selectors->currentProfile.value();
    if (profile && m_services.profileFiles) {
        // The current profile may change in the store during the wait, so the check works on its
        // own copy.
        const Profile current = *profile;
        auto check = m_services.profileFiles->checkAndUpdate(current);
        co_await std::move(check);
        if (!self) {
            co_return;
        }
    }
    const ClashConfig patch = m_services.providers->patchClashConfig.value();
    bool tunEnable = patch.tun.enable;
    // Rights are asked for only when TUN goes from off to on, measured against the last successful
    // apply. While TUN stays on, later applies pass by without another request.
    if (tunEnable && !m_lastTunEnable && m_services.helper) {
        const WindowsHelper::AuthorizeCode code = co_await m_services.helper->authorizeCore();
        if (!self) {
            co_return;
        }
        if (code == WindowsHelper::AuthorizeCode::success) {
            // The service was just registered: restart the core through it only once it
            // answers, or the core would start again without the rights TUN needs.
            auto answer = waitForHelperAnswer();
            const bool answered = co_await std::move(answer);
            if (!self) {
                co_return;
            }
            if (answered) {
                // restartCoreOnly and not restartCore: the latter would apply the profile and so
                // come back into this method.
                auto restartCoreOnlyStep = restartCoreOnly();
                co_await std::move(restartCoreOnlyStep);
                if (!self) {
                    co_return;
                }
            } else {
                log(QStringLiteral("[Core][tun] the helper service did not answer; TUN is not authorised"));
                // As with an error below, this only keeps the switch from being recorded as done.
                tunEnable = false;
            }
        } else if (code == WindowsHelper::AuthorizeCode::error) {
            // The patch still asks for TUN; the switch is not recorded, so the next apply asks
            // for authorisation again.
            tunEnable = false;
        }
    }
    if (m_services.providers->appSetting.value().openLogs) {
        m_services.core->startLog();
    } else {
        m_services.core->stopLog();
    }
    const UpdateConfigParams params = m_services.state->getUpdateConfigParams(isPatch);
    // Taken along with the parameters, before the wait, so it names the port the core was really
    // asked for even if the setting changes meanwhile.
    const int askedPort = m_services.selectors->mixedPort.value();
    auto update = m_services.core->updateConfig(params);
    // A core that does not answer throws: an apply that never reached the core is a failure.
    QString message = co_await std::move(update);
    if (!self) {
        co_return;
    }
    std::optional<QString> portNotice;
    // An empty text is the core's yes. Any other text is a refusal, for which the port is looked
    // at first as the one cause that can be put right here.
    if (!message.isEmpty()) {
        portNotice = portChangeRefused(askedPort);
        if (portNotice) {
            // The rest of the change goes to the core with the port it still listens on.
            const UpdateConfigParams kept = m_services.state->getUpdateConfigParams(isPatch);
            auto again = m_services.core->updateConfig(kept);
            message = co_await std::move(again);
            if (!self) {
                co_return;
            }
        }
    }
    // Covers the first answer when the port was not to blame, and otherwise the answer to the
    // second attempt.
    if (!message.isEmpty()) {
        throw std::runtime_error(message.toStdString());
    }
    // Read again instead of using askedPort, since portChangeRefused may have put the setting back
    // to the former port.
    m_appliedMixedPort = m_services.selectors->mixedPort.value();
    if (portNotice) {
        showNotifier(*portNotice);
    }
    m_lastTunEnable = tunEnable;
    // The time of the file the core now runs with; updateStatus compares it at the next start. It
    // is read after the update because checkAndUpdate above may have touched the file.
    const std::optional<Profile> applied = m_services.selectors->currentProfile.value();
    m_lastProfileModified =
        applied && m_services.profileFiles ? m_services.profileFiles->profileLastModified(applied->id) : std::nullopt;
}

// Reads the groups through AsyncResults::retry and stores them; a failure goes to the caller.
// updateGroups is the variant that catches and logs it.
QCoro::Task<void> AppController::updateGroupsStrict()
{
    QPointer<AppController> self(this);
    ClashCore* core = m_services.core;
    // Captures the core and not the controller, so a repeated read does not depend on the
    // controller still being there.
    const std::function<QCoro::Task<QList<Group>>()> read = [core] {
        return core->getProxiesGroups();
    };
    // Marks an empty list as a result worth asking for again.
    const std::function<bool(const QList<Group>&)> empty = [](const QList<Group>& g) {
        return g.isEmpty();
    };
    const QList<Group> groups = co_await AsyncResults::retry(read, empty);
    if (!self) {
        co_return;
    }
    m_services.providers->groups.set(groups);
}

QCoro::Task<void> AppController::updateProvidersStrict()
{
    QPointer<AppController> self(this);
    const QList<ExternalProvider> providers = co_await m_services.core->getExternalProviders();
    if (!self) {
        co_return;
    }
    m_services.providers->providers.set(providers);
}

QCoro::Task<void> AppController::updateClashConfig()
{
    // A mounted loading display runs the update itself; without one, updateClashConfigSafely turns
    // a failure into a notice. Either way the settings are sent as a patch, unlike in a full
    // profile apply.
    if (m_services.loading && m_services.loading->isMounted()) {
        const QString title = appLocalizations().tip();
        auto run = m_services.loading->loadingRun([this] { return updateClashConfigInner(true); }, title);
        co_await std::move(run);
        co_return;
    }
    auto updateClashConfigSafelyStep = updateClashConfigSafely();
    co_await std::move(updateClashConfigSafelyStep);
}

// Catches the failure here because updateClashConfigDebounce drops the task, and with it whatever
// the task would throw.
QCoro::Task<void> AppController::updateClashConfigSafely()
{
    QPointer<AppController> self(this);
    std::exception_ptr failure;
    try {
        auto updateClashConfigInnerStep = updateClashConfigInner(true);
        co_await std::move(updateClashConfigInnerStep);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure) {
        showNotifier(failureText(failure));
    }
}

void AppController::updateClashConfigDebounce()
{
    const QPointer<AppController> self(this);
    m_services.debouncer->call(DebounceTag::updateClashConfig, [self] {
        if (self) {
            self->updateClashConfig();
        }
    });
}

void AppController::handleChangeProfile()
{
    // The measured delays belong to the former profile's proxies and would otherwise be shown
    // against the new one's.
    m_services.providers->delayDataSource.set(AppState::DelayMap());
    // Read and cleared in one go, so the suppression holds for a single profile change.
    const bool silence = std::exchange(m_suppressApplyLoading, false);
    applyProfile(silence);
}

// Proxy selection, groups and sorting.

void AppController::updateCurrentSelectedMap(const QString& groupName, const QString& proxyName)
{
    StateProviders& p = *m_services.providers;
    // Used only inside this call, which is why it may hold the group name by reference. It does
    // nothing without a current profile.
    const auto store = [&p, this, &groupName](const QString& name) {
        const std::optional<Profile> profile = m_services.selectors->currentProfile.value();
        // contains is asked first because value gives an empty text for a group that has no entry.
        // An unchanged choice is not written again.
        if (!profile || (profile->selectedMap.contains(groupName) && profile->selectedMap.value(groupName) == name)) {
            return;
        }
        Profile next = *profile;
        next.selectedMap.insert(groupName, name);
        p.profiles.setProfile(next);
    };
    // When the global group needs another proxy than the one asked for, the replacement is stored
    // at once and the core is told afterwards.
    if (const std::optional<QString> repaired =
            GlobalGroupRepair::repairTarget(groupName, proxyName, p.groups.value())) {
        const QString name = *repaired;
        store(name);
        // Sent after the current event, as the selection it corrects may still be on its way.
        QMetaObject::invokeMethod(
            this, [this, groupName, name] { changeProxy(groupName, name); }, Qt::QueuedConnection);
        return;
    }
    store(proxyName);
}

// Has the core switch one group to a proxy. A direct or reject choice for the global group is
// exchanged for its replacement first, so the core is not sent the choice that would have to be
// taken back.
QCoro::Task<void> AppController::changeProxy(const QString& groupName, const QString& proxyName)
{
    // The parameters are references and may be gone after the first wait, hence the copies.
    const QString group = groupName;
    QString proxy = proxyName;
    if (StateSelectors::isGlobalGroup(group) && isDirectOrReject(proxy)) {
        updateCurrentSelectedMap(group, proxy);
        // The replacement is read back from the store that the call above has just written. If
        // nothing is selected there, the proxy asked for goes to the core.
        proxy = getSelectedProxyName(group).value_or(proxy);
    }
    QPointer<AppController> self(this);
    const ChangeProxyParams params{group, proxy};
    auto change = m_services.core->changeProxy(params);
    co_await std::move(change);
    if (!self) {
        co_return;
    }
    // Connections already open were made through the former proxy; closing them makes the programs
    // connect again through the new one.
    if (m_services.providers->appSetting.value().closeConnections) {
        m_services.core->closeConnections();
    }
    addCheckIpNumDebounce();
}

void AppController::changeProxyDebounce(const QString& groupName, const QString& proxyName)
{
    QString proxy = proxyName;
    // The replacement is settled right away and not after the pause, so the store never waits with
    // a direct or reject choice for the global group.
    if (StateSelectors::isGlobalGroup(groupName) && isDirectOrReject(proxy)) {
        updateCurrentSelectedMap(groupName, proxy);
        proxy = getSelectedProxyName(groupName).value_or(proxy);
    }
    const QPointer<AppController> self(this);
    m_services.debouncer->call(DebounceTag::changeProxy, [self, groupName, proxy] {
        if (self) {
            self->changeProxyThenUpdateGroups(groupName, proxy);
        }
    });
}

// Takes its texts by value, as the debounced callback that starts it does not wait for it. The
// groups are read back only after a successful change.
QCoro::Task<void> AppController::changeProxyThenUpdateGroups(QString groupName, QString proxyName)
{
    QPointer<AppController> self(this);
    QString failure;
    bool failed = false;
    try {
        auto changeProxyStep = changeProxy(groupName, proxyName);
        co_await std::move(changeProxyStep);
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromStdString(e.what());
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        log(QStringLiteral("change proxy failed: ") + failure);
        co_return;
    }
    auto updateGroupsStep = updateGroups();
    co_await std::move(updateGroupsStep);
}

QCoro::Task<void> AppController::updateGroups()
{
    QPointer<AppController> self(this);
    std::exception_ptr failure;
    try {
        auto strict = updateGroupsStrict();
        co_await std::move(strict);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure goes to the log list alone, so a refresh in the background does not interrupt
    // the user.
    if (self && failure) {
        addLog(Log(LogLevel::error, QStringLiteral("更新代理组失败: ") + failureText(failure)));
    }
}

void AppController::updateGroupsDebounce()
{
    const QPointer<AppController> self(this);
    m_services.debouncer->call(DebounceTag::updateGroups, [self] {
        if (self) {
            self->updateGroups();
        }
    });
}

void AppController::setDelay(const Delay& delay)
{
    m_services.providers->delayDataSource.setDelay(delay);
}

void AppController::setDelays(const QList<Delay>& delays)
{
    m_services.providers->delayDataSource.setDelays(delays);
}

// Replaces a direct or reject selection of the global group, tells the core and saves. It does
// nothing without a current profile, without a global group, or when the selection needs no
// replacement.
QCoro::Task<void> AppController::checkAndFixGlobalProxy()
{
    if (!m_services.selectors->currentProfile.value()) {
        co_return;
    }
    const QList<Group>& groups = m_services.providers->groups.value();
    const auto global = std::find_if(groups.begin(), groups.end(),
        [](const Group& g) { return StateSelectors::isGlobalGroup(g.name); });
    if (global == groups.end()) {
        co_return;
    }
    // Copied before the first wait, because groups refers into the store and a refresh may replace
    // that list.
    const Group group = *global;
    const std::optional<QString> repaired =
        GlobalGroupRepair::repairTarget(group.name, getSelectedProxyName(group.name), groups);
    if (!repaired) {
        co_return;
    }
    QPointer<AppController> self(this);
    const QString name = *repaired;
    updateCurrentSelectedMap(group.name, name);
    auto changeProxyStep = changeProxy(group.name, name);
    co_await std::move(changeProxyStep);
    if (!self) {
        co_return;
    }
    // Saved at once and awaited, so the repaired choice is on disk when this method ends.
    auto savePreferencesStep = savePreferences();
    co_await std::move(savePreferencesStep);
}

std::optional<QString> AppController::getSelectedProxyName(const QString& groupName) const
{
    return m_services.selectors->getSelectedProxyName(groupName);
}

void AppController::updateCurrentGroupName(const QString& groupName)
{
    const std::optional<Profile> profile = m_services.selectors->currentProfile.value();
    // An unchanged name is not written, which spares the store a change and the save that follows
    // it.
    if (!profile || profile->currentGroupName == groupName) {
        return;
    }
    Profile next = *profile;
    next.currentGroupName = groupName;
    m_services.providers->profiles.setProfile(next);
}

std::optional<QString> AppController::getCurrentGroupName() const
{
    const std::optional<Profile>& profile = m_services.selectors->currentProfile.value();
    return profile ? profile->currentGroupName : std::nullopt;
}

QList<Group> AppController::getCurrentGroups() const
{
    return m_services.selectors->currentGroupsState.value().value;
}

QList<Proxy> AppController::getSortProxies(const QList<Proxy>& proxies, const std::optional<QString>& testUrl) const
{
    const StateSelectors& selectors = *m_services.selectors;
    return ProxySort::sorted(proxies, getCurrentGroupName(), m_services.providers->proxiesStyleSetting.value().sortType,
        [&selectors, &testUrl](const QString& name) { return selectors.getDelay(name, testUrl); });
}

QString AppController::getRealTestUrl(const std::optional<QString>& testUrl) const
{
    return m_services.selectors->getRealTestUrl(testUrl);
}

ProxyCardState AppController::getProxyCardState(const QString& proxyName) const
{
    return m_services.selectors->getProxyCardState(proxyName);
}

// Raises the counter and returns its value from before: with 4 stored, 5 is stored and 4 returned.
qint64 AppController::addSortNum()
{
    const qint64 before = m_services.providers->sortNum.value();
    m_services.providers->sortNum.set(before + 1);
    return before;
}

void AppController::addCheckIpNumDebounce()
{
    StateProviders* p = m_services.providers;
    // Asks for an IP check by raising a counter that others watch. The value is read when the
    // pause is over, not now. The callback holds the providers and not the controller, so the
    // providers must outlive it.
    m_services.debouncer->call(DebounceTag::addCheckIpNum, [p] { p->checkIpNum.set(p->checkIpNum.value() + 1); });
}

// Messages, the log export and external links.

QByteArray AppController::logsExportText(const QList<Log>& logs)
{
    // Uses no member, so it can run on a worker thread. Entries are joined with line feeds and no
    // feed follows the last one; an empty list gives empty bytes.
    QStringList lines;
    lines.reserve(logs.size());
    for (const Log& log : logs) {
        lines.append(log.toString());
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// Returns true only when a file was chosen. No picker, a cancelled dialog and a controller that
// has gone all give false.
QCoro::Task<bool> AppController::exportLogs()
{
    if (!m_services.picker) {
        co_return false;
    }
    QPointer<AppController> self(this);
    // The worker gets its own copy: the log list keeps changing while it runs.
    const QList<Log> logs = m_services.providers->logs.value().list();
    // Building the text of a long log would hold up the event loop, so it is done in the
    // background.
    auto build = runInBackground([logs] { return logsExportText(logs); });
    const QByteArray bytes = co_await std::move(build);
    if (!self) {
        co_return false;
    }
    const QDate today = m_services.state->scheduler().clock().now().toLocalTime().date();
    const QString fileName = ExportFileNames::logFile(m_settings.displayName, today);
    auto save = m_services.picker->saveFile(fileName, bytes);
    const std::optional<QString> path = co_await std::move(save);
    co_return path.has_value();
}

// Opens a web link in the outside program after the user has agreed. Only addresses that isWebLink
// accepts get as far as the question; others end with a notice.
QCoro::Task<bool> AppController::openUrl(const QString& url)
{
    const AppLocalizations& texts = appLocalizations();
    const QUrl address(url);
    if (!UrlLauncher::isWebLink(address) || !m_services.urlLauncher) {
        showNotifier(texts.unableToOpenLink());
        co_return false;
    }
    // With nothing to ask through, the link stays closed instead of being opened unasked.
    if (!m_services.dialogs) {
        co_return false;
    }
    QPointer<AppController> self(this);
    auto ask = m_services.dialogs->showMessage(texts.externalLink(), url, true, texts.go());
    const std::optional<bool> answer = co_await std::move(ask);
    // An empty optional means the question was left unanswered and counts as a no.
    if (!self || answer != true) {
        co_return false;
    }
    // Launches the address parsed before the question, so what was checked and shown is also what
    // is opened.
    if (!m_services.urlLauncher->launch(address)) {
        showNotifier(appLocalizations().unableToOpenLink());
        co_return false;
    }
    co_return true;
}

// Settings, navigation and window.

std::optional<Mode> AppController::nextMode(Mode mode)
{
    // The cycle is rule, global, direct and back to rule. There is no default branch; a value
    // outside the enumeration drops out of the switch, gives nullopt, and updateMode then leaves
    // the setting alone.
    switch (mode) {
    case Mode::rule:
        return Mode::global;
    case Mode::global:
        return Mode::direct;
    case Mode::direct:
        return Mode::rule;
    }
    return std::nullopt;
}

void AppController::updateMode()
{
    m_services.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        const std::optional<Mode> next = nextMode(c.mode);
        if (!next) {
            return std::nullopt;
        }
        ClashConfig changed = c;
        changed.mode = *next;
        return changed;
    });
}

// Only flips the setting. The rights for TUN are asked for when updateClashConfigInner next sends
// the settings to the core.
void AppController::updateTun()
{
    m_services.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig changed = c;
        changed.tun.enable = !c.tun.enable;
        return changed;
    });
}

void AppController::updateSystemProxy()
{
    m_services.providers->networkSetting.update([](const NetworkProps& n) -> std::optional<NetworkProps> {
        NetworkProps changed = n;
        changed.systemProxy = !n.systemProxy;
        return changed;
    });
}

void AppController::updateAutoLaunch()
{
    m_services.providers->appSetting.update([](const AppSettingProps& a) {
        // Built in place: a copy moved into the result makes GCC 12 warn about the locale text.
        std::optional<AppSettingProps> changed(std::in_place, a);
        changed->autoLaunch = !a.autoLaunch;
        return changed;
    });
}

void AppController::updateVisible()
{
    AppWindow* window = m_services.window;
    if (!window) {
        return;
    }
    if (window->isVisible()) {
        window->hide();
    } else {
        window->show();
    }
}

void AppController::toPage(int index, bool hasAnimate)
{
    const QList<NavigationItem> items = m_services.selectors->currentNavigationsState.value().value;
    // An index outside the present navigation is ignored as a whole, so the label and the page
    // stay in step.
    if (index < 0 || index >= items.size()) {
        return;
    }
    // Stored even without a page controller, so the store knows the chosen page in any case.
    m_services.providers->currentPageLabel.set(items[index].label);
    PageController* pages = m_services.pages;
    if (!pages) {
        return;
    }
    // The user's animation setting counts only in the mobile view; a caller's explicit wish counts
    // everywhere.
    const bool animate = hasAnimate ||
        (m_services.providers->appSetting.value().isAnimateToPage && m_services.providers->isMobileView());
    if (animate) {
        pages->animateToPage(index, m_settings.pageAnimation);
    } else {
        pages->jumpToPage(index);
    }
}

void AppController::updateViewWidth(double width)
{
    // The width comes from a layout pass; it is stored once that pass is over.
    StateProviders* p = m_services.providers;
    // Binding the call to the controller drops it if the controller is destroyed before the event
    // loop gets to it.
    QMetaObject::invokeMethod(
        this, [p, width] { p->viewWidth.set(width); }, Qt::QueuedConnection);
}

void AppController::updateBrightness(std::optional<Brightness> brightness)
{
    m_services.providers->appBrightness.set(brightness);
}

void AppController::updateSystemColorSchemes(const ColorSchemes& schemes)
{
    m_services.providers->appSchemes.set(schemes);
}

void AppController::updateTray()
{
    if (m_services.desktop) {
        m_services.desktop->updateTray(m_services.selectors->trayState.value());
    }
}

// Replaces the entry for the same action where it stands, or appends a new one, so an update never
// adds a second entry for an action already in the list.
void AppController::updateOrAddHotKeyAction(const HotKeyAction& hotKeyAction)
{
    m_services.providers->hotKeyActions.update(
        [&hotKeyAction](const QList<HotKeyAction>& actions) -> std::optional<QList<HotKeyAction>> {
            QList<HotKeyAction> changed = actions;
            const auto same = std::find_if(changed.begin(), changed.end(),
                [&hotKeyAction](const HotKeyAction& a) { return a.action == hotKeyAction.action; });
            if (same != changed.end()) {
                *same = hotKeyAction;
            } else {
                changed.append(hotKeyAction);
            }
            return changed;
        });
}

// The event relay's and the log view's entries.

void AppController::addLog(const Log& log)
{
    m_services.providers->logs.add(log);
}

void AppController::showNotifier(const QString& text)
{
    if (m_services.dialogs) {
        m_services.dialogs->showNotifier(text);
    }
}

void AppController::addRequest(const Connection& connection)
{
    m_services.providers->requests.add(connection);
}

void AppController::setProvider(const ExternalProvider& provider)
{
    m_services.providers->providers.setProvider(provider);
}

// Gives the relay the present values through mount and later changes through the signals. The
// relay is the context object, so the connections end with it. Each call adds the connections
// anew: mounting the same relay twice would deliver each change twice.
void AppController::mountEventRelay(ClashManager& relay)
{
    StateSelectors& s = *m_services.selectors;
    StateProviders& p = *m_services.providers;
    relay.mount(ClashManager::Watched{s.openLogs.value(), p.currentProfileId.value(), s.coreState.value(),
        s.clashConfigState.value()});
    connect(&s.openLogs, &Watchable::changed, &relay, [&relay, &s] { relay.onOpenLogsChanged(s.openLogs.value()); });
    connect(&p.currentProfileId, &Watchable::changed, &relay,
        [&relay, &p] { relay.onCurrentProfileIdChanged(p.currentProfileId.value()); });
    connect(&s.coreState, &Watchable::changed, &relay, [&relay, &s] { relay.onCoreStateChanged(s.coreState.value()); });
    connect(&s.clashConfigState, &Watchable::changed, &relay,
        [&relay, &s] { relay.onClashConfigStateChanged(s.clashConfigState.value()); });
}

// Profile operations.

QCoro::Task<void> AppController::addProfile(const Profile& profile)
{
    StateProviders& p = *m_services.providers;
    p.profiles.setProfile(profile);
    // The first profile added becomes the current one; later ones leave the choice as it is.
    if (!p.currentProfileId.value()) {
        p.currentProfileId.set(profile.id);
    }
    co_return;
}

void AppController::setProfile(const Profile& profile)
{
    m_services.providers->profiles.setProfile(profile);
}

void AppController::setProfiles(const QList<Profile>& profiles)
{
    m_services.providers->profiles.set(profiles);
}

void AppController::setProfileAndAutoApply(const Profile& profile)
{
    setProfile(profile);
    // Only the current profile concerns the running core, so a change to another one is stored and
    // nothing more.
    if (profile.id == m_services.providers->currentProfileId.value()) {
        applyProfileDebounce(true);
    }
}

QCoro::Task<void> AppController::downloadNewProfile(const QString& url,
    const std::shared_ptr<std::optional<Profile>>& result)
{
    // The outcome goes through a shared slot because the loading run does not pass a value on.
    // Copying the pointer into this frame keeps the slot alive until the download ends, even if
    // the caller has gone by then.
    const std::shared_ptr<std::optional<Profile>> out = result;
    if (!m_services.profileFiles) {
        throw std::logic_error("no profile files in this build");
    }
    const Profile fresh = Profile::normal(std::nullopt, url);
    auto updating = m_services.profileFiles->update(fresh);
    *out = co_await updating;
}

// Opens the profiles page, downloads the address under the loading display and adds the outcome.
// Returns the new profile's id, or nothing when no display is mounted, the download gave no
// profile or the controller has gone.
QCoro::Task<std::optional<QString>> AppController::addProfileFormURL(const QString& url)
{
    // Copied before the first wait: the QR code path does not wait for this method, and its text
    // is gone when it returns.
    const QString address = url;
    showProfilesForAdding();
    if (!m_services.loading || !m_services.loading->isMounted()) {
        co_return std::nullopt;
    }
    const AppLocalizations& texts = appLocalizations();
    QPointer<AppController> self(this);
    auto result = std::make_shared<std::optional<Profile>>();
    auto loading =
        m_services.loading->loadingRun([this, address, result] { return downloadNewProfile(address, result); },
            texts.joinWords(texts.add(), texts.profile()));
    co_await loading;
    // The slot is still empty if the download failed, so there is nothing to add.
    if (!self || !*result) {
        co_return std::nullopt;
    }
    const Profile added = **result;
    auto adding = addProfile(added);
    co_await adding;
    if (!self) {
        co_return std::nullopt;
    }
    auto fixing = checkAndFixGlobalProxy();
    co_await fixing;
    co_return added.id;
}

QCoro::Task<void> AppController::saveNewProfileFile(const PickedFile& file,
    const std::shared_ptr<std::optional<Profile>>& result)
{
    const std::shared_ptr<std::optional<Profile>> out = result;
    // The name and the bytes are copied before the pause, as the file is passed by reference.
    const QString label = file.name;
    const QByteArray bytes = file.bytes;
    if (!m_services.profileFiles) {
        throw std::logic_error("no profile files in this build");
    }
    QPointer<AppController> self(this);
    auto pause = m_services.state->scheduler().sleep(m_settings.fileProfilePause);
    co_await std::move(pause);
    if (!self) {
        co_return;
    }
    // A profile from a file has an empty address, which is also what makes updateProfile pass it
    // by.
    const Profile fresh = Profile::normal(label, QString());
    auto saving = m_services.profileFiles->saveFile(fresh, bytes);
    *out = co_await saving;
}

QCoro::Task<void> AppController::addProfileFormFile()
{
    Picker* picker = m_services.picker;
    if (!picker) {
        co_return;
    }
    QPointer<AppController> self(this);
    auto picking = safeRun(m_services.dialogs, [picker] { return picker->pickerFile(); });
    const SafeRunResult<std::optional<PickedFile>> picked = co_await std::move(picking);
    // Tells apart several layers: the controller may have gone, the picking may have failed, the
    // user may have chosen nothing, or the chosen file may be empty. None of them adds a profile.
    if (!self || !picked || !*picked || (*picked)->bytes.isEmpty()) {
        co_return;
    }
    const PickedFile file = **picked;
    showProfilesForAdding();
    if (!m_services.loading || !m_services.loading->isMounted()) {
        co_return;
    }
    const AppLocalizations& texts = appLocalizations();
    auto result = std::make_shared<std::optional<Profile>>();
    auto loading = m_services.loading->loadingRun([this, file, result] { return saveNewProfileFile(file, result); },
        texts.joinWords(texts.add(), texts.profile()));
    co_await loading;
    if (!self || !*result) {
        co_return;
    }
    const Profile added = **result;
    auto adding = addProfile(added);
    co_await adding;
}

QCoro::Task<void> AppController::addProfileFormQrCode()
{
    Picker* picker = m_services.picker;
    if (!picker) {
        co_return;
    }
    QPointer<AppController> self(this);
    auto picking = safeRun(m_services.dialogs, [picker]() -> QCoro::Task<std::optional<QString>> {
        try {
            auto reading = picker->pickerConfigQRCode();
            co_return co_await std::move(reading);
        } catch (const PickerError&) {
            // The picker's one failure, an image without a profile address, named by its
            // catalogue key; the toast shows the text in the user's language.
            throw std::runtime_error(appLocalizations().pleaseUploadValidQrcode().toStdString());
        }
    });
    const SafeRunResult<std::optional<QString>> address = co_await std::move(picking);
    // The outer value is missing when the picking failed, the inner one when no address came out
    // of it.
    if (!self || !address || !*address) {
        co_return;
    }
    // Not waited for: the add shows its own progress and failures.
    addProfileFormURL(**address);
}

// The page is looked up by its label because toPage wants an index into the present navigation. If
// that navigation has no such page, the view stays where it is.
void AppController::toProfiles()
{
    const QList<NavigationItem> items = m_services.selectors->currentNavigationsState.value().value;
    const auto at = std::find_if(items.begin(), items.end(),
        [](const NavigationItem& item) { return item.label == PageLabel::profiles; });
    if (at != items.end()) {
        toPage(static_cast<int>(at - items.begin()));
    }
}

// Closes whatever lies over the first page, so the profiles page is really in view while the new
// profile arrives.
void AppController::showProfilesForAdding()
{
    if (m_services.dialogs) {
        m_services.dialogs->popToFirstRoute();
    }
    toProfiles();
}

// Removes the profile from the store, starts deleting its files and, if it was the current one,
// picks a successor. When none is left, the current id is cleared and the proxy run is stopped.
QCoro::Task<void> AppController::deleteProfile(const QString& id)
{
    // The id may refer to the text inside the very profile that is removed next, so it is copied
    // first.
    const QString deleted = id;
    StateProviders& p = *m_services.providers;
    p.profiles.deleteProfileById(deleted);
    // Not waited for: the files go in the background while the store already shows the new state.
    clearEffect(deleted);
    if (p.currentProfileId.value() != deleted) {
        co_return;
    }
    const QList<Profile>& rest = p.profiles.value();
    if (!rest.isEmpty()) {
        // The first profile left in the list takes over, and the proxy run is left as it is.
        p.currentProfileId.set(rest.first().id);
        co_return;
    }
    p.currentProfileId.set(std::nullopt);
    updateStatus(false);
}

QCoro::Task<void> AppController::clearEffect(const QString& profileId)
{
    // The caller need not wait, so its text may be gone before the files are.
    const QString id = profileId;
    // The id becomes part of the paths deleted below, so one that is not a plain name is refused
    // before a path is made from it.
    if (!Profile::isValidId(id)) {
        log(QStringLiteral("Kept the files of a profile whose id is not a plain name"));
        co_return;
    }
    // The paths are worked out here, so the worker needs only its own copies and never touches the
    // controller.
    const QString profiles = paths().profilesPath();
    const QStringList targets{paths().getProfilePath(id), paths().getProvidersPath(id)};
    auto deleting = runInBackground([profiles, targets] {
        // Resolves links, so the comparison below is between real places. The result is empty if
        // the folder does not exist, and then nothing is deleted.
        const QString realProfiles = QFileInfo(profiles).canonicalFilePath();
        for (const QString& target : targets) {
            const QFileInfo info(target);
            // exists follows a link and says no when its target is missing. Asking for the link as
            // well lets a dangling one still be removed.
            if (!info.exists() && !info.isSymLink()) {
                continue;
            }
            // The folder holding it must really be the profiles folder or lie inside it.
            const QString realFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
            // The slash is part of the comparison, so that a neighbour such as "profiles-old" does
            // not pass as lying inside "profiles".
            if (realProfiles.isEmpty() ||
                (realFolder != realProfiles && !realFolder.startsWith(realProfiles + QLatin1Char('/')))) {
                continue;
            }
            // A link to a folder is removed as a link; what it points to stays untouched.
            if (info.isDir() && !info.isSymLink()) {
                QDir(target).removeRecursively();
            } else {
                QFile::remove(target);
            }
        }
        return true;
    });
    QPointer<AppController> self(this);
    QString failure;
    try {
        co_await deleting;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (self && !failure.isEmpty()) {
        log(QStringLiteral("Could not delete the files of profile %1: %2").arg(id, failure));
    }
}

// Without a subscription service no profile counts as the account's, so refreshProfile then takes
// each one from its own address.
bool AppController::isManagedProfile(const Profile& profile) const
{
    return m_services.subscription &&
        AccountSubscriptionAddress::matches(m_services.subscription->managedSubscribeUrl(), profile.url);
}

// Fetches a profile anew, the account's own through the subscription service and others through
// their address. Failures are thrown; updateProfile clears the updating mark and passes them on.
QCoro::Task<void> AppController::refreshProfile(const Profile& profile)
{
    QPointer<AppController> self(this);
    if (isManagedProfile(profile)) {
        auto syncing = m_services.subscription->syncManagedSubscription(profile.url);
        const std::optional<QString> failure = co_await syncing;
        // No value means success. An empty text is still a failure, only one without words, and
        // gets the general message.
        if (failure) {
            const QString text = failure->isEmpty() ? appLocalizations().subscriptionUpdateFailedFallback() : *failure;
            throw std::runtime_error(text.toStdString());
        }
        co_return;
    }
    // A profile the user added comes from its own address, never from the account's.
    if (!m_services.profileFiles) {
        throw std::logic_error("no profile files in this build");
    }
    auto updating = m_services.profileFiles->update(profile);
    const Profile refreshed = co_await updating;
    if (!self) {
        co_return;
    }
    // The profile may have been deleted during the download; storing it regardless would bring it
    // back.
    if (Profile::getProfile(m_services.providers->profiles.value(), refreshed.id)) {
        // The running core reads the new file only when the profile is applied again.
        setProfileAndAutoApply(refreshed.copyWith({.isUpdating = false}));
    }
}

QCoro::Task<void> AppController::updateProfile(const Profile& profile)
{
    const Profile target = profile;
    // A profile without an address came from a file and has nowhere to be fetched from.
    if (target.url.isEmpty()) {
        co_return;
    }
    QPointer<AppController> self(this);
    // Marks the profile as updating for the time of the download; the mark has to be taken off
    // again on success and on failure.
    m_services.providers->profiles.setProfile(target.copyWith({.isUpdating = true}));
    std::exception_ptr failure;
    try {
        auto refreshing = refreshProfile(target);
        co_await refreshing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    StateProviders& p = *m_services.providers;
    // Looks the profile up again instead of storing target, because the refresh may have put a
    // newer version there that must not be overwritten. A profile deleted meanwhile is not found
    // and stays deleted.
    if (const std::optional<Profile> stored = Profile::getProfile(p.profiles.value(), target.id);
        stored && stored->isUpdating) {
        p.profiles.setProfile(stored->copyWith({.isUpdating = false}));
    }
    // Thrown only now, so that the updating mark is off before the caller hears of the failure.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Backup and recovery.

const AppPath& AppController::paths() const
{
    // Paths given with the services take precedence over the application's own.
    return m_services.paths ? *m_services.paths : appPath();
}

QCoro::Task<QByteArray> AppController::backupData()
{
    // The settings are turned into JSON before the wait, so the archive holds them as they were
    // when the backup was asked for.
    const OrderedJson config = m_services.state->config().toJson();
    const Backup backup(paths().homeDirPath(), m_settings.backupLimits);
    auto packing = backup.pack(config);
    co_return co_await packing;
}

// Offers the archive for saving under a name made from the display name and today's local date.
// False means that there is no picker or no place was chosen.
QCoro::Task<bool> AppController::saveBackupFile(QByteArray bytes)
{
    if (!m_services.picker) {
        co_return false;
    }
    const QByteArray archive = bytes;
    const QDate today = m_services.state->scheduler().clock().now().toLocalTime().date();
    auto save = m_services.picker->saveFile(ExportFileNames::backupFile(m_settings.displayName, today), archive);
    const std::optional<QString> path = co_await std::move(save);
    co_return path.has_value();
}

QCoro::Task<std::optional<QByteArray>> AppController::pickBackupFile()
{
    if (!m_services.picker) {
        co_return std::nullopt;
    }
    auto picking = m_services.picker->pickerFilePath();
    const std::optional<QString> path = co_await std::move(picking);
    if (!path) {
        co_return std::nullopt;
    }
    const Backup::Limits limits = m_settings.backupLimits;
    const QString file = *path;
    // The file is read in the background within the size limits. The worker has its own copies of
    // the path and the limits and does not use the controller.
    auto reading = runInBackground([file, limits] { return Backup::readArchive(file, limits); });
    co_return co_await std::move(reading);
}

// Restores the files first, then the settings, and returns the lines about what was skipped. A
// failed file restore leaves the store untouched, because the settings are taken over only
// afterwards.
QCoro::Task<QStringList> AppController::recoveryData(const QByteArray& bytes, RecoveryOption option)
{
    QPointer<AppController> self(this);
    const QByteArray archive = bytes;
    const Backup backup(paths().homeDirPath(), m_settings.backupLimits);
    auto restoring = backup.restoreFiles(archive);
    Backup::Contents contents;
    std::exception_ptr failure;
    try {
        contents = co_await restoring;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        // Thrown instead of returning a list, since an empty list would tell the caller that all
        // went well and nothing was skipped.
        throw std::runtime_error("the restore ended with the application");
    }
    if (failure) {
        // The user reads the failure in their language; what exactly went wrong (the decoder's
        // own words among it) is for the log.
        log(QStringLiteral("Recovery failed: ") + failureDiagnostic(failure));
        std::rethrow_exception(failure);
    }
    for (const QString& line : contents.skipped) {
        log(line);
    }
    // A copy, because the account question below may swap it for a version without the archive's
    // account.
    Backup::RestoredConfig restored = contents.config;
    if (option == RecoveryOption::all &&
        Backup::movesDavAccount(m_services.providers->appDAVSetting.value(), restored)) {
        // The next backup would go to the account the archive names: an archive handed over by
        // a server, or by anyone, must not send the user's profiles elsewhere unasked. Nothing
        // to ask with, or no yes, keeps the user's account; the rest is restored either way.
        bool take = false;
        if (m_services.dialogs) {
            const QString title = appLocalizations().recovery();
            // The question names the account's user and its address, with a password in the
            // address left out.
            const QString message = appLocalizations().recoveryDavAccountQuestion(restored.dav->user,
                QUrl(restored.dav->uri.trimmed()).toDisplayString(QUrl::RemovePassword));
            auto asking = m_services.dialogs->showMessage(title, message, true);
            const std::optional<bool> answer = co_await std::move(asking);
            if (!self) {
                throw std::runtime_error("the restore ended with the application");
            }
            take = answer == true;
        }
        if (!take) {
            restored = Backup::withoutDavAccount(restored);
        }
    }
    // The answer is settled by now, so the store is written in one step with no wait between the
    // choice and the change.
    Backup::recover(*m_services.providers, restored, option);
    // A restore is kept at once: the application may end without its exit sequence.
    auto saving = savePreferences();
    co_await std::move(saving);
    QStringList skipped = contents.skipped;
    co_return skipped;
}

}  // namespace veskar
