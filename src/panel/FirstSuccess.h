/*
 * Races coroutines under a time limit and returns the first accepted result. Each operation gets a
 * runner that shares one state with the others and the waiting caller; the runner or timer that
 * settles it first decides the outcome. A plain timeout is a race with one entrant whose every
 * result is accepted.
 */
#pragma once

#include "panel/SharedOutcome.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

namespace veskar {

/// A wait that ran out.
class TimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template<typename T> struct RaceState {
    std::optional<T> result;
    std::exception_ptr firstError;
    int pending = 0;
    bool settled = false;
    std::exception_ptr failure;
    OutcomeSignal signal;
    QTimer timer;
    std::function<bool(const T&)> accept;

    void settle()
    {
        // Set before the signal, which can resume the waiting caller at once.
        settled = true;
        timer.stop();
        emit signal.settled();
    }
};

template<typename T> QCoro::Task<void> runRacer(std::shared_ptr<RaceState<T>> state, QCoro::Task<T> task)
{
    try {
        T value = co_await std::move(task);
        if (!state->settled && state->accept(value)) {
            state->result.emplace(std::move(value));
            state->settle();
        }
    } catch (...) {
        if (!state->firstError) {
            state->firstError = std::current_exception();
        }
    }
    // A rejected value counts as ended but leaves no error. With three operations, one failing and
    // two rejected, the count reaches 0 and that one error is raised.
    if (--state->pending == 0 && !state->settled) {
        state->failure = state->firstError
            ? state->firstError
            : std::make_exception_ptr(std::runtime_error("All futures failed or returned no success"));
        state->settle();
    }
}
}  // namespace detail

/// The first result of the operations that passes `accept`. The others are neither awaited
/// nor cancelled. Fails with the first error when every operation ended without one, and
/// with TimeoutError when `timeout` passes first.
template<typename T>
QCoro::Task<T> firstSuccess(std::vector<QCoro::Task<T>> tasks, std::function<bool(const T&)> accept,
    std::chrono::milliseconds timeout)
{
    if (tasks.empty()) {
        throw std::invalid_argument("futures must not be empty");
    }
    auto state = std::make_shared<detail::RaceState<T>>();
    state->accept = std::move(accept);
    // Set in full before any runner starts; a task already finished would otherwise bring the
    // count to 0 early.
    state->pending = int(tasks.size());
    state->timer.setSingleShot(true);
    // A raw pointer, because the timer belongs to the state: a shared one would keep the state
    // alive forever.
    QObject::connect(&state->timer, &QTimer::timeout, &state->signal, [raw = state.get()] {
        if (!raw->settled) {
            raw->failure = std::make_exception_ptr(TimeoutError("All futures failed or timeout"));
            raw->settle();
        }
    });
    state->timer.start(timeout);
    for (auto& task : tasks) {
        detail::runRacer(state, std::move(task));
    }
    // Runners may settle the race inside the loop; waiting for a signal already emitted would
    // never end.
    if (!state->settled) {
        co_await qCoro(&state->signal, &OutcomeSignal::settled);
    }
    if (state->failure) {
        std::rethrow_exception(state->failure);
    }
    co_return T(*state->result);
}

/// The task's result, or TimeoutError when it takes longer than `timeout`.
template<typename T> QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds timeout)
{
    std::vector<QCoro::Task<T>> tasks;
    tasks.push_back(std::move(task));
    co_return co_await firstSuccess<T>(
        std::move(tasks), [](const T&) { return true; }, timeout);
}

}  // namespace veskar
