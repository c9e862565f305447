/*
 * Supplies one-shot timers on the Qt event loop, and a coroutine sleep built on top of them.
 * sleep() parks the coroutine and arms a timer through the virtual start(), so it works with
 * whichever Scheduler it is called on. QtScheduler keeps its armed timers in a map by id; firing
 * and cancelling both remove the entry, so an id found there is still pending.
 */
#include "control/Scheduler.h"

#include "platform/Clock.h"

#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <map>
#include <memory>

namespace veskar {
namespace {

/// Resumes the waiting coroutine from the timer; a coroutine destroyed while it waits takes
/// its guard with it, so the timer then resumes nothing.
struct SleepAwaiter {
    Scheduler& scheduler;
    std::chrono::milliseconds delay;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Scheduler::TimerId id = 0;

    // A zero or negative delay does not suspend at all: no timer is armed and `id` stays 0.
    bool await_ready() const noexcept { return delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        std::weak_ptr<bool> guard = alive;
        id = scheduler.start(delay, [guard, handle] {
            if (guard.lock()) {
                handle.resume();
            }
        });
    }
    void await_resume() const noexcept { }
    ~SleepAwaiter()
    {
        if (id != 0) {
            scheduler.cancel(id);
        }
    }
};

}  // namespace

QCoro::Task<void> Scheduler::sleep(std::chrono::milliseconds delay)
{
    SleepAwaiter awaiter{*this, delay};
    co_await awaiter;
}

struct QtScheduler::Timers {
    std::map<TimerId, std::unique_ptr<QTimer>> armed;
    TimerId next = 1;
};

QtScheduler::QtScheduler() : m_timers(std::make_unique<Timers>())
{ }

QtScheduler::~QtScheduler() = default;

const Clock& QtScheduler::clock() const
{
    return SystemClock::instance();
}

Scheduler::TimerId QtScheduler::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    // Ids count up from 1, which leaves 0 free to mean that no timer was armed.
    const TimerId id = m_timers->next++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, callback = std::move(callback)] {
        // The entry goes before the callback runs, so the callback may arm the same work again.
        auto it = m_timers->armed.find(id);
        if (it == m_timers->armed.end()) {
            return;
        }
        // The timer is inside its own timeout signal here and its connection owns the running
        // callback, so its deletion has to wait for the event loop.
        it->second.release()->deleteLater();
        m_timers->armed.erase(it);
        callback();
    });
    // The timeout is delivered by the event loop, so the entry below is in place before even a
    // zero delay can fire.
    timer->start(delay);
    m_timers->armed.emplace(id, std::move(timer));
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    m_timers->armed.erase(id);
}

bool QtScheduler::isActive(TimerId id) const
{
    return m_timers->armed.contains(id);
}

QtScheduler& QtScheduler::instance()
{
    static QtScheduler scheduler;
    return scheduler;
}

}  // namespace veskar
