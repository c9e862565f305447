#include "control/AsyncResults.h"

namespace veskar {
namespace {

/// Who settled first, and the coroutine waiting for the answer.
struct Race {
    bool settled = false;
    bool finished = false;
    std::coroutine_handle<> waiter;

    void settle(bool taskFinished)
    {
        if (settled) {
            return;
        }
        settled = true;
        finished = taskFinished;
        if (waiter) {
            std::exchange(waiter, {}).resume();
        }
    }
};

struct RaceAwaiter {
    std::shared_ptr<Race> race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    bool await_resume() const noexcept { return race->finished; }
};

QCoro::Task<void> runToEnd(QCoro::Task<void> task, std::shared_ptr<Race> race)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // The step reports its own failure; here only its end matters.
    }
    race->settle(true);
}

}  // namespace

namespace AsyncResults {

QCoro::Task<bool> finishesWithin(Scheduler& scheduler, QCoro::Task<void> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<Race>();
    const Scheduler::TimerId timer = scheduler.start(limit, [race] { race->settle(false); });
    // Detached: when the limit wins, the task keeps running and settles nothing.
    runToEnd(std::move(task), race);
    // Named: GCC 12 destroys a braced temporary awaited in place twice, which here released the
    // race while the detached task and the timer still held it.
    RaceAwaiter awaiter{race};
    const bool finished = co_await awaiter;
    scheduler.cancel(timer);
    co_return finished;
}

}  // namespace AsyncResults

}  // namespace veskar
