#pragma once

#include "control/Scheduler.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>

namespace veskar {

/// Operations on asynchronous results shared by the controller.
namespace AsyncResults {

/// Runs `task` up to `attempts` times in a row while `retryIf` holds for its result; gives the
/// first result that does not ask for a retry. After the last attempt still asks for one it
/// fails with "unknown error". A failure of the task itself is passed on at once.
template<class T>
QCoro::Task<T> retry(const std::function<QCoro::Task<T>()>& task, const std::function<bool(const T&)>& retryIf,
    int attempts = 3)
{
    for (int i = 0; i < attempts; ++i) {
        T result = co_await task();
        if (!retryIf(result)) {
            co_return result;
        }
    }
    throw std::runtime_error("unknown error");
}

/// Waits for `task` at most `limit` on the scheduler's time. True when it ended in time (a
/// failure counts as ended: the caller's clean-up steps report their own failures); false when
/// the limit came first. A task cut off goes on running on its own.
QCoro::Task<bool> finishesWithin(Scheduler& scheduler, QCoro::Task<void> task, std::chrono::milliseconds limit);

}  // namespace AsyncResults

}  // namespace veskar
