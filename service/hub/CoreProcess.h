#pragma once

#include "service/hub/CoreControl.h"
#include "service/hub/CoreLauncher.h"

#include <memory>
#include <mutex>
#include <string>

namespace veskar::service {

class LogRing;

/// The one core this service started, and the checked start sequence: the path must name
/// a file in the service's own folder, the argument must be a port, and the file's digest
/// must equal the built-in one (an empty built-in digest matches nothing). A refused start
/// leaves the running core alone; a start that passes the checks stops it first.
class CoreProcess : public CoreControl {
public:
    CoreProcess(CoreLauncher& launcher, std::shared_ptr<LogRing> logs, std::string expectedDigest,
        std::string coreFolder);
    ~CoreProcess() override;

    std::string startCore(const StartParams& params) override;
    void stopCore() override;
    std::string readLogs() override;
    std::string startCoreFor(const StartParams& params, const RequestCaller& caller) override;
    /// Refuses every later start, then stops the tracked core: what the service does before it
    /// ends, so that no start running meanwhile leaves a core behind.
    void shutdown();

    /// Whether a started core is tracked.
    bool hasCore() const;

private:
    std::string refuse(std::string text);
    std::string launchCore(CoreLauncher::Image& image, const StartParams& params, const RequestCaller& caller);
    /// Ends the tracked core, if any; the caller holds the lock.
    void endChild();

    CoreLauncher& m_launcher;
    std::shared_ptr<LogRing> m_logs;
    std::string m_expectedDigest;
    std::string m_coreFolder;
    mutable std::mutex m_mutex;
    std::unique_ptr<CoreLauncher::Child> m_child;
    bool m_stopping = false;
};

/// Whether the text is a decimal TCP port (1..65535, digits only).
bool isDecimalPort(std::string_view text);

}  // namespace veskar::service
