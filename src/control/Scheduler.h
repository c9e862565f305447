#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace veskar {

class Clock;

/// Where the control layer's one-shot timers come from: the debouncer, the throttler, the run
/// loop and the forced exit arm their timers here, so tests drive them on a fake clock instead
/// of waiting real time.
class Scheduler {
public:
    using TimerId = quint64;

    virtual ~Scheduler() = default;
    /// The clock whose time the timers follow.
    virtual const Clock& clock() const = 0;
    /// Arms a one-shot timer; `callback` runs once on the event loop when it falls due, unless
    /// it was cancelled first. Never 0.
    virtual TimerId start(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    /// Cancels a timer that has not fired; an unknown or fired one is ignored.
    virtual void cancel(TimerId id) = 0;
    /// Whether the timer is armed and has not fired.
    virtual bool isActive(TimerId id) const = 0;

    /// Completes after `delay` on this scheduler's time.
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);
};

/// Real time: Qt timers on the current thread's event loop and the machine's clock.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    const Clock& clock() const override;
    TimerId start(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

    /// The process-wide instance.
    static QtScheduler& instance();

private:
    struct Timers;
    std::unique_ptr<Timers> m_timers;
};

}  // namespace veskar
