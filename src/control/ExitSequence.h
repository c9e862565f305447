#pragma once

#include "control/Scheduler.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace veskar {

class AppWindow;
class ClashCore;
class ClashService;
class Debouncer;
class DesktopServices;
class GlobalState;
class WindowsHelper;

/// The application's exit: the timers stop, a forced end is armed, and the clean-up runs in the
/// order that protects the user first (the configuration saved and the system proxy put back
/// before anything waits on the core or the helper service), each step that talks to a peer
/// bounded in time; then the process ends. Only the first exit runs.
class ExitSequence {
public:
    /// What the exit asks of the controller that owns it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual QCoro::Task<void> savePreferences() = 0;
        /// Stops the proxy run.
        virtual QCoro::Task<void> stopRun() = 0;
        virtual void log(const QString& text) = 0;
        /// The clean-up has finished or was cut off; the process is being ended.
        virtual void finished() = 0;
    };

    /// The state, the debouncer and the core are required; the others may be null where the
    /// build or platform has none.
    struct Services {
        GlobalState& state;
        Debouncer& debouncer;
        ClashCore& core;
        ClashService* coreService = nullptr;
        DesktopServices* desktop = nullptr;
        WindowsHelper* helper = nullptr;
        AppWindow* window = nullptr;
    };

    struct Settings {
        /// The process ends this long after an exit began, whatever the clean-up is doing.
        std::chrono::milliseconds exitLimit{3000};
        /// The longest wait for each clean-up step that talks to the core or the helper.
        std::chrono::milliseconds cleanupStepLimit{1200};
    };

    ExitSequence(Host& host, Services services, Settings settings);
    ~ExitSequence();
    ExitSequence(const ExitSequence&) = delete;
    ExitSequence& operator=(const ExitSequence&) = delete;

    /// Runs the exit; a call while one runs, or after, does nothing.
    QCoro::Task<void> run();
    bool isRunning() const { return m_started; }

    /// How long a clean-up step may wait once `elapsed` of the exit has passed: the step limit,
    /// and never past the exit's limit less a small margin for ending the process; zero once
    /// that is reached.
    static std::chrono::milliseconds stepLimit(std::chrono::milliseconds exitLimit,
        std::chrono::milliseconds cleanupStepLimit, std::chrono::milliseconds elapsed);

private:
    QCoro::Task<void> cleanUp();
    /// Runs a clean-up step; its failure is logged after the prefix and goes no further.
    QCoro::Task<void> guardedStep(QCoro::Task<void> step, QString failurePrefix);
    /// A guarded step waited for no longer than stepLimit().
    QCoro::Task<void> boundedStep(QCoro::Task<void> step, QString failurePrefix);
    QCoro::Task<void> stopSystemProxy();
    QCoro::Task<void> shutdownCore();
    QCoro::Task<void> stopHelpersCore();
    void finish();

    Host& m_host;
    Services m_services;
    Settings m_settings;
    bool m_started = false;
    bool m_finished = false;
    qint64 m_startedMs = 0;
    Scheduler::TimerId m_forcedExit = 0;
};

}  // namespace veskar
