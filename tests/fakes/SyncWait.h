#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace veskar {

// QCoro::waitFor (QCoro 0.8) never returns when the awaited task ends with an exception.
// syncWait catches the exception inside a coroutine, lets waitFor finish, and rethrows it.
// Needs a QCoreApplication, as QCoro::waitFor does.

namespace detail {

// QCoro's task cannot carry an exception_ptr as its value; this wraps it.
struct Caught {
    std::exception_ptr error;
};

template<class T> QCoro::Task<Caught> catchInto(QCoro::Task<T> task, std::optional<T>& out)
{
    try {
        out.emplace(co_await std::move(task));
    } catch (...) {
        co_return Caught{std::current_exception()};
    }
    co_return Caught{};
}

inline QCoro::Task<Caught> catchVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Caught{std::current_exception()};
    }
    co_return Caught{};
}

}  // namespace detail

template<class T> T syncWait(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        if (auto caught = QCoro::waitFor(detail::catchVoid(std::move(task))); caught.error) {
            std::rethrow_exception(caught.error);
        }
    } else {
        std::optional<T> out;
        if (auto caught = QCoro::waitFor(detail::catchInto(std::move(task), out)); caught.error) {
            std::rethrow_exception(caught.error);
        }
        return std::move(*out);
    }
}

}  // namespace veskar
