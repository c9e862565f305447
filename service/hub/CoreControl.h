#pragma once

#include "service/hub/HttpExchange.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskar::service {

struct StartParams;

/// What a start answers while the core that runs was started by another user, who alone may
/// replace it.
inline constexpr std::string_view kCoreInUse = "the core is in use by another user";

/// What the routes ask of the core control.
class CoreControl {
public:
    virtual ~CoreControl() = default;
    /// Checks and starts the requested core; an empty text means it was started, otherwise
    /// the text says why not ("Unauthorized: ..." when a check refused it).
    virtual std::string startCore(const StartParams& params) = 0;
    /// Stops the core this service started, if any.
    virtual void stopCore() = 0;
    /// The recent log entries as one text.
    virtual std::string readLogs() = 0;

    /// The same for a known caller, whose rights the core is started with where the service
    /// can give them; `kCoreInUse`, and nothing started, while another user's core runs.
    virtual std::string startCoreFor(const StartParams& params, const RequestCaller& caller)
    {
        (void)caller;
        return startCore(params);
    }
    /// Stops the core for the caller; false, and nothing stopped, when the running core is
    /// another user's.
    virtual bool stopCoreFor(const RequestCaller& caller)
    {
        (void)caller;
        stopCore();
        return true;
    }
    /// The log for the caller; nothing when the core it tells of is another user's.
    virtual std::optional<std::string> readLogsFor(const RequestCaller& caller)
    {
        (void)caller;
        return readLogs();
    }
};

}  // namespace veskar::service
