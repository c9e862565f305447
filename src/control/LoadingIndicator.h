#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace veskar {

/// The home scaffold's loading indicator, which long operations run under when it is shown.
class LoadingIndicator {
public:
    virtual ~LoadingIndicator() = default;
    /// Whether the home scaffold exists and is shown.
    virtual bool isMounted() const = 0;
    /// Runs the task while the indicator shows. A failure hides it and opens a dialog titled
    /// `title` with the failure's text, and is not passed on. True when the task succeeded.
    virtual QCoro::Task<bool> loadingRun(std::function<QCoro::Task<void>()> task, QString title) = 0;
};

}  // namespace veskar
