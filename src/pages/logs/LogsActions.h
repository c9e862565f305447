#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace veskar {

/// What the logs view asks of the application.
class LogsActions {
public:
    virtual ~LogsActions() = default;
    /// Writes every collected record (not only those shown) to a file the user picks; false when
    /// the user cancelled the choice. Fails with the reason when the file could not be written.
    virtual QCoro::Task<bool> exportLogs() = 0;
};

}  // namespace veskar
