#pragma once

#include "control/AppDialogs.h"
#include "model/FailureText.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace veskar {

/// What a guarded call gives: the function's result, or nothing when it failed; for a function
/// without a result, whether it succeeded.
template<class T> using SafeRunResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

namespace SafeRunDetail {

/// Shows the failure's text as a toast when `silence`, else as a message dialog titled `title`
/// (the catalogue's tip when none) that is not waited for. Nothing without dialogs.
void showFailure(AppDialogs* dialogs, const QString& text, bool silence, const std::optional<QString>& title);

template<class T>
QCoro::Task<SafeRunResult<T>> run(AppDialogs* dialogs, std::function<QCoro::Task<T>()> function, bool silence,
    std::optional<QString> title)
{
    std::exception_ptr failure;
    try {
        auto task = function();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return true;
        } else {
            co_return co_await std::move(task);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    showFailure(dialogs, FailureText::of(failure, FailureText::unknownError()), silence, title);
    co_return SafeRunResult<T>{};
}

}  // namespace SafeRunDetail

/// Runs the asynchronous function and turns any failure into one message for the user: a toast
/// when `silence`, otherwise a dialog titled `title` (the catalogue's tip when none). The
/// failure goes no further.
template<class F>
auto safeRun(AppDialogs* dialogs, F&& function, bool silence = true, std::optional<QString> title = std::nullopt)
{
    using TaskType = std::invoke_result_t<F>;
    using T = typename TaskType::value_type;
    return SafeRunDetail::run<T>(dialogs, std::function<TaskType()>(std::forward<F>(function)), silence,
        std::move(title));
}

}  // namespace veskar
