#pragma once

#include "service/hub/CoreControl.h"
#include "service/hub/CoreLauncher.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::service {

class LogRing;

/// The one core this service started, and the checked start sequence: the path must name
/// a file in the service's own folder, the argument must be a port, and the file's digest
/// must equal the built-in one (an empty built-in digest matches nothing). A refused start
/// leaves the running core alone; a start that passes the checks stops it first. The core and
/// its log are the user's who started it: while it runs, another user's start is refused, and
/// each start begins a new log.
class CoreProcess : public CoreControl {
public:
    CoreProcess(CoreLauncher& launcher, std::shared_ptr<LogRing> logs, std::string expectedDigest,
        std::string coreFolder);
    ~CoreProcess() override;

    std::string startCore(const StartParams& params) override;
    void stopCore() override;
    std::string readLogs() override;
    std::string startCoreFor(const StartParams& params, const RequestCaller& caller) override;
    /// Only the user who started the core, the service's own user and root may stop it or
    /// read its log.
    bool stopCoreFor(const RequestCaller& caller) override;
    std::optional<std::string> readLogsFor(const RequestCaller& caller) override;
    /// Refuses every later start, then stops the tracked core: what the service does before it
    /// ends, so that no start running meanwhile leaves a core behind.
    void shutdown();

    /// Whether a started core is tracked.
    bool hasCore() const;

private:
    /// Logs the text for the caller and gives it back.
    std::string refuse(std::string text, const RequestCaller& caller);
    /// Logs the text, escaped, where the caller may read it: a refusal of another user's request
    /// stays out of the log of the core that runs. The caller holds the lock.
    void logFor(const RequestCaller& caller, std::string_view text);
    /// Whether a core of another user than the caller runs; the caller holds the lock.
    bool inUseByAnother(const RequestCaller& caller) const;
    std::string launchCore(CoreLauncher::Image& image, const StartParams& params, const RequestCaller& caller);
    /// Ends the tracked core, if any; the caller holds the lock.
    void endChild();
    /// Whether the caller may stop the core and read its log; the caller holds the lock.
    bool mayControl(const RequestCaller& caller) const;

    CoreLauncher& m_launcher;
    std::shared_ptr<LogRing> m_logs;
    std::string m_expectedDigest;
    std::string m_coreFolder;
    mutable std::mutex m_mutex;
    std::unique_ptr<CoreLauncher::Child> m_child;
    /// The user who started the last core, whose log the ring holds (empty: none, or started
    /// without a known caller).
    std::string m_owner;
    bool m_stopping = false;
};

/// The text with every control character written as an escape ("\\n", "\\x1b"), so that a
/// caller's text cannot forge lines in the log. Backslashes stay single: a Windows path reads in
/// the log as it was sent.
std::string escapeControls(std::string_view text);

/// Whether the text is a decimal TCP port (1..65535, digits only).
bool isDecimalPort(std::string_view text);

}  // namespace veskar::service
