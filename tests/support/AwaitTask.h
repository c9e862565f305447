#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace veskar {

/// Runs the event loop until the task ends and returns its value or rethrows its exception.
/// (QCoro::waitFor never returns when the task throws.)
template<typename T> T awaitTask(QCoro::Task<T> task)
{
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    QEventLoop loop;
    std::exception_ptr error;
    std::optional<Value> value;
    bool finished = false;
    auto runner = [](QCoro::Task<T> t, std::optional<Value>& v, std::exception_ptr& e, bool& done,
                      QEventLoop& l) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                v.emplace(true);
            } else {
                v.emplace(co_await std::move(t));
            }
        } catch (...) {
            e = std::current_exception();
        }
        done = true;
        l.quit();
    }(std::move(task), value, error, finished, loop);
    if (!finished) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*value);
    }
}

/// Runs the event loop until `done` holds or `boundMs` has passed; whether it holds. The bound
/// only stops a broken test from hanging, so it is generous: under the sanitizers on a busy
/// machine a step that takes milliseconds alone (a local server's answer) can take seconds.
inline bool waitUntil(const std::function<bool()>& done, int boundMs = 20000)
{
    QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return done();
}

}  // namespace veskar
