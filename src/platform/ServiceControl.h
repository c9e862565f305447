#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace veskar {

/// The operating system's service manager and the process operations the helper service's
/// registration needs. Where no service manager exists (Linux), every query reports a missing
/// service and every action does nothing.
class ServiceControl {
public:
    enum class State {
        missing,  ///< no service of that name
        stopped,  ///< registered, not in the running state
        running,  ///< registered and running
    };

    virtual ~ServiceControl() = default;
    /// Whether a service manager exists at all.
    virtual bool available() const = 0;
    /// The state the service manager reports for the service.
    virtual QCoro::Task<State> query(QString serviceName) = 0;
    /// Asks the service manager to stop the service; failures are ignored.
    virtual QCoro::Task<void> stop(QString serviceName) = 0;
    /// Starts a program elevated (the user is asked) and returns the system's result code:
    /// above 32 when it was launched, an error code otherwise (0 where nothing can be elevated).
    virtual qintptr runElevated(QString file, QString parameters) = 0;
    /// Ends every process listening on the port whose executable is `expectedImage`.
    virtual QCoro::Task<void> endListeners(quint16 port, QString expectedImage) = 0;
};

/// The service control of this operating system.
std::unique_ptr<ServiceControl> createServiceControl();

}  // namespace veskar
