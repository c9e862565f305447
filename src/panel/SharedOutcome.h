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

/// One asynchronous operation whose outcome several callers wait for. Sharing an operation
/// between callers, one run at a time, is `OneInFlight`'s.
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

private:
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
