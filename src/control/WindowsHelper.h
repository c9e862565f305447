#pragma once

#include <QCoro/QCoroTask>

namespace veskar {

/// The helper service as the controller needs it: making it usable before TUN is switched on,
/// and the exit clean-up of helper and core.
class WindowsHelper {
public:
    enum class AuthorizeCode { none, success, error };

    virtual ~WindowsHelper() = default;
    /// `none`: it already runs; `success`: it was just registered; `error`: it could not be.
    virtual QCoro::Task<AuthorizeCode> authorizeCore() = 0;
    /// Whether it runs and answers.
    virtual QCoro::Task<bool> isUsable() = 0;
    /// Asks it to stop the core it runs.
    virtual QCoro::Task<void> stopCoreByHelper() = 0;
    /// Ends what the application left running: the core the helper started and the core
    /// recorded in the process file. The service itself is left running.
    virtual QCoro::Task<void> cleanUpCoreProcesses() = 0;
};

}  // namespace veskar
