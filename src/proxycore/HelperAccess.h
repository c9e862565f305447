#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace veskar {

/// What the core transport needs of the helper service.
class HelperAccess {
public:
    virtual ~HelperAccess() = default;
    /// Whether the helper service is running and answering.
    virtual QCoro::Task<bool> isUsable() = 0;
    /// Asks the helper service to start the core with one argument; true only when it accepted.
    virtual QCoro::Task<bool> startCore(QString corePath, QString argument) = 0;
    /// Asks the helper service to stop the core it runs; the answer is not used.
    virtual QCoro::Task<bool> stopCore() = 0;
};

}  // namespace veskar
