#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>

namespace veskar {

/// Tells the waiters of a shared outcome that it has settled.
class OutcomeSignal : public QObject {
    Q_OBJECT
signals:
    void settled();
};

/// One asynchronous operation whose outcome several callers wait for.
template<typename T> class SharedOutcome {
public:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        OutcomeSignal signal;
    };
    using Handle = std::shared_ptr<State>;

    /// Starts `task` at once; the returned handle can be waited for any number of times.
    static Handle start(QCoro::Task<T> task)
    {
        auto state = std::make_shared<State>();
        drive(state, std::move(task));
        return state;
    }

    static QCoro::Task<T> wait(Handle state)
    {
        if (!state->done) {
            co_await qCoro(&state->signal, &OutcomeSignal::settled);
        }
        if (state->error) {
            std::rethrow_exception(state->error);
        }
        // A copy: co_return of a named lvalue moves from it, and other waiters still read it.
        co_return T(*state->value);
    }

    /// Starts `task` and waits for it. While it runs, `slot` holds it, so that other callers
    /// can wait for the same outcome; the slot is emptied when it ends, unless it holds
    /// another one by then.
    static QCoro::Task<T> startIn(Handle& slot, QCoro::Task<T> task)
    {
        auto handle = start(std::move(task));
        if (!handle->done) {
            slot = handle;
        }
        co_return co_await waitAndRelease(slot, handle);
    }

    /// Waits for the outcome `slot` holds and empties the slot when it ends, unless it holds
    /// another one by then.
    static QCoro::Task<T> joinIn(Handle& slot) { return waitAndRelease(slot, slot); }

private:
    static QCoro::Task<T> waitAndRelease(Handle& slot, Handle handle)
    {
        std::exception_ptr error;
        try {
            T result = co_await wait(handle);
            if (slot == handle) {
                slot.reset();
            }
            co_return result;
        } catch (...) {
            error = std::current_exception();
        }
        if (slot == handle) {
            slot.reset();
        }
        std::rethrow_exception(error);
    }

    static QCoro::Task<void> drive(Handle state, QCoro::Task<T> task)
    {
        try {
            state->value = co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        emit state->signal.settled();
    }
};

}  // namespace veskar
