#pragma once

#include <string>

namespace veskar::service {

struct StartParams;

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
};

}  // namespace veskar::service
