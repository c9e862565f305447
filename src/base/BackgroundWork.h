#pragma once

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace veskar {

/// Runs `work` on a short-lived background worker and waits for it without blocking the event
/// loop. A failure of the work is thrown here with its message (Qt's worker would only
/// pass exceptions of its own kind).
template<typename Work> auto runInBackground(Work work) -> QCoro::Task<decltype(work())>
{
    using Result = decltype(work());
    QFuture<std::variant<Result, std::string>> future = QtConcurrent::run([work = std::move(work)]() {
        try {
            return std::variant<Result, std::string>(std::in_place_index<0>, work());
        } catch (const std::exception& e) {
            return std::variant<Result, std::string>(std::in_place_index<1>, std::string(e.what()));
        }
    });
    auto outcome = co_await future;
    if (outcome.index() == 1) {
        throw std::runtime_error(std::get<1>(outcome));
    }
    co_return std::move(std::get<0>(outcome));
}

}  // namespace veskar
