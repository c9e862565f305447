/*
 * Awaits a yes-or-no request and returns its result or its exception in one value, so awaiting
 * callers need no try block.
 */
#include "pages/support/PanelAnswer.h"

namespace veskar {

QCoro::Task<PanelAnswer> PanelAnswer::of(QCoro::Task<bool> request)
{
    QCoro::Task<bool> asked = std::move(request);
    PanelAnswer answer;
    try {
        answer.accepted = co_await std::move(asked);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    co_return answer;
}

}  // namespace veskar
