#pragma once

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>
#include <variant>

namespace veskar {

/// Runs `work` on a short-lived background worker and waits for it without blocking the event
/// loop. A failure of the work is thrown here as it was thrown there, its kind kept (a
/// catalogued failure stays one, so the user reads it in their language); Qt's worker would
/// only pass exceptions of its own kind.
template<typename Work> auto runInBackground(Work work) -> QCoro::Task<decltype(work())>
{
    using Result = decltype(work());
    QFuture<std::variant<Result, std::exception_ptr>> future = QtConcurrent::run([work = std::move(work)]() {
        try {
            return std::variant<Result, std::exception_ptr>(std::in_place_index<0>, work());
        } catch (...) {
            return std::variant<Result, std::exception_ptr>(std::in_place_index<1>, std::current_exception());
        }
    });
    auto outcome = co_await future;
    if (outcome.index() == 1) {
        std::rethrow_exception(std::get<1>(outcome));
    }
    co_return std::move(std::get<0>(outcome));
}

}  // namespace veskar
