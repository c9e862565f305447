#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace veskar {

/// Runs the event loop until the task ends and returns its value or rethrows its exception.
/// (QCoro::waitFor never returns when the task throws.)
template<typename T> T awaitTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    std::optional<T> value;
    bool finished = false;
    auto runner = [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& e, bool& done,
                      QEventLoop& l) -> QCoro::Task<> {
        try {
            v.emplace(co_await std::move(t));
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
    return std::move(*value);
}

inline void awaitTask(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool finished = false;
    auto runner = [](QCoro::Task<void> t, std::exception_ptr& e, bool& done, QEventLoop& l) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        done = true;
        l.quit();
    }(std::move(task), error, finished, loop);
    if (!finished) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace veskar
