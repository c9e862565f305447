#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace veskar {

/// Lets a dialog run on its own and, once it has closed, hands its result (none when it was
/// dismissed) to report, unless the widget that opened it is gone by then.
template<class Opener, class Result, class Report>
void reportWhenClosed(QCoro::Task<std::optional<Result>> dialog, Opener* opener, Report report)
{
    dialog.then([self = QPointer<Opener>(opener), report = std::move(report)](std::optional<Result> result) {
        if (self)
            report(*self, result);
    });
}

}  // namespace veskar
