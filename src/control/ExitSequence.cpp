/*
 * Ends the application once, when the clean-up is through or when the overall time limit fires,
 * whichever comes first. `run` stops the timers, arms the forced exit and awaits the clean-up
 * steps one after another. A step's standard exception is logged and goes no further, so the next
 * step still runs, and the wait allowed to a bounded step shrinks as the exit uses up its time.
 * Both ways out meet in `finish`, which acts only the first time.
 */
#include "control/ExitSequence.h"

#include "control/AppWindow.h"
#include "control/AsyncResults.h"
#include "control/Debouncer.h"
#include "control/DesktopServices.h"
#include "control/GlobalState.h"
#include "control/WindowsHelper.h"
#include "platform/Clock.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashService.h"

#include <algorithm>
#include <exception>

namespace veskar {

namespace {

/// Left for ending the process once the last step has had its time.
constexpr std::chrono::milliseconds kEndMargin{100};

}  // namespace

ExitSequence::ExitSequence(Host& host, Services services, Settings settings)
    : m_host(host), m_services(services), m_settings(settings)
{ }

ExitSequence::~ExitSequence()
{
    // The timer's callback captures this object, so it must not stay armed after it.
    if (m_forcedExit != 0) {
        m_services.state.scheduler().cancel(m_forcedExit);
    }
}

std::chrono::milliseconds ExitSequence::stepLimit(std::chrono::milliseconds exitLimit,
    std::chrono::milliseconds cleanupStepLimit, std::chrono::milliseconds elapsed)
{
    // With limits of 3000 and 1200 ms: at 500 ms, 2400 are left and the step gets 1200; at 2000 ms
    // it gets 900; at 2950 ms the rest is -50, raised to 0.
    const std::chrono::milliseconds left = exitLimit - elapsed - kEndMargin;
    return std::max(std::chrono::milliseconds(0), std::min(cleanupStepLimit, left));
}

QCoro::Task<void> ExitSequence::run()
{
    // The tray, the system and a failing start-up may all ask: the first exit runs alone.
    if (m_started) {
        co_return;
    }
    m_started = true;
    Scheduler& scheduler = m_services.state.scheduler();
    // Must be set before the clean-up starts, as `boundedStep` measures the elapsed time from it.
    m_startedMs = scheduler.clock().nowMs();
    m_services.state.stopUpdateTasks();
    // The debounced save can be dropped because the clean-up saves the preferences itself as its
    // first step.
    for (DebounceTag tag : {DebounceTag::renderPause, DebounceTag::autoLaunch, DebounceTag::savePreferences}) {
        m_services.debouncer.cancel(tag);
    }
    // Armed before the clean-up so that it also covers the save, which has no step limit of its
    // own.
    m_forcedExit = scheduler.start(m_settings.exitLimit, [this] {
        // The timer has already fired; zero keeps `finish` and the destructor from cancelling its
        // id.
        m_forcedExit = 0;
        m_host.log(QStringLiteral("强制退出应用"));
        finish();
    });
    try {
        auto cleaning = cleanUp();
        co_await std::move(cleaning);
    } catch (const std::exception& e) {
        m_host.log(QStringLiteral("清理任务执行失败: ") + QString::fromStdString(e.what()));
    }
    finish();
}

void ExitSequence::finish()
{
    // After a forced end the clean-up may still return to `run`, which then calls this a second
    // time.
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_forcedExit != 0) {
        m_services.state.scheduler().cancel(m_forcedExit);
        m_forcedExit = 0;
    }
    m_host.finished();
    if (m_services.window) {
        m_services.window->exitProcess(0);
    }
}

QCoro::Task<void> ExitSequence::guardedStep(QCoro::Task<void> step, QString failurePrefix)
{
    try {
        co_await std::move(step);
    } catch (const std::exception& e) {
        m_host.log(failurePrefix + QString::fromStdString(e.what()));
    }
}

QCoro::Task<void> ExitSequence::boundedStep(QCoro::Task<void> step, QString failurePrefix)
{
    Scheduler& scheduler = m_services.state.scheduler();
    const std::chrono::milliseconds elapsed(scheduler.clock().nowMs() - m_startedMs);
    const std::chrono::milliseconds limit = stepLimit(m_settings.exitLimit, m_settings.cleanupStepLimit, elapsed);
    // The guard sits inside the time limit, so a step that throws logs its own error and counts as
    // finished, not as timed out.
    auto guarded = guardedStep(std::move(step), failurePrefix);
    auto bounded = AsyncResults::finishesWithin(scheduler, std::move(guarded), limit);
    if (!co_await std::move(bounded)) {
        m_host.log(failurePrefix + QStringLiteral("timed out"));
    }
}

QCoro::Task<void> ExitSequence::stopSystemProxy()
{
    auto stop = m_services.desktop->stopSystemProxy();
    co_await std::move(stop);
}

QCoro::Task<void> ExitSequence::shutdownCore()
{
    auto shutdown = m_services.core.shutdown();
    co_await std::move(shutdown);
    // Reached only after the core's shutdown has completed; if that throws, the service is not
    // destroyed here.
    if (m_services.coreService) {
        m_services.coreService->destroy();
    }
}

QCoro::Task<void> ExitSequence::stopHelpersCore()
{
    auto stop = m_services.helper->stopCoreByHelper();
    co_await std::move(stop);
    auto cleanUp = m_services.helper->cleanUpCoreProcesses();
    co_await std::move(cleanUp);
}

QCoro::Task<void> ExitSequence::cleanUp()
{
    // What protects the user comes first and needs no peer: the configuration is saved and the
    // system proxy goes back before anything waits on the core or the helper service.
    auto save = guardedStep(m_host.savePreferences(), QStringLiteral("保存配置失败: "));
    co_await std::move(save);
    if (m_services.desktop) {
        auto clearProxy = boundedStep(stopSystemProxy(), QStringLiteral("清理代理设置失败: "));
        co_await std::move(clearProxy);
    }
    auto stop = boundedStep(m_host.stopRun(), QStringLiteral("清理任务执行错误: "));
    co_await std::move(stop);
    auto shutdown = boundedStep(shutdownCore(), QStringLiteral("清理Clash核心失败: "));
    co_await std::move(shutdown);
    if (m_services.helper) {
        // The core goes; the helper service stays, since a standard user may not stop it.
        auto helper = boundedStep(stopHelpersCore(), QStringLiteral("Windows进程清理失败: "));
        co_await std::move(helper);
    }
}

}  // namespace veskar
