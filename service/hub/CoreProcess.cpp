#include "service/hub/CoreProcess.h"

#include "brand/Brand.h"
#include "service/hub/LogRing.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/StartParams.h"
#include "service/hub/TrustedPaths.h"

namespace veskar::service {

std::string escapeControls(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool isDecimalPort(std::string_view text)
{
    if (text.empty() || text.size() > 5) {
        return false;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

CoreProcess::CoreProcess(CoreLauncher& launcher, std::shared_ptr<LogRing> logs, std::string expectedDigest,
    std::string coreFolder)
    : m_launcher(launcher), m_logs(std::move(logs)), m_expectedDigest(trimUnicode(expectedDigest)),
      m_coreFolder(std::move(coreFolder))
{ }

CoreProcess::~CoreProcess()
{
    stopCore();
}

std::string CoreProcess::refuse(std::string text, const RequestCaller& caller)
{
    const std::lock_guard lock(m_mutex);
    logFor(caller, text);
    return text;
}

void CoreProcess::logFor(const RequestCaller& caller, std::string_view text)
{
    // The caller gets its own text back as it sent it; only the log, which shows one entry a
    // line, needs the escapes.
    if (mayControl(caller)) {
        m_logs->pushLog(escapeControls(text));
    }
}

bool CoreProcess::inUseByAnother(const RequestCaller& caller) const
{
    return m_child && m_child->running() && !m_owner.empty() && !caller.user.empty() && caller.user != m_owner;
}

std::string CoreProcess::startCore(const StartParams& params)
{
    return startCoreFor(params, {});
}

std::string CoreProcess::startCoreFor(const StartParams& params, const RequestCaller& caller)
{
    {
        // Asked again under the same lock as the start; here it spares the checks' work.
        const std::lock_guard lock(m_mutex);
        if (inUseByAnother(caller)) {
            return std::string(kCoreInUse);
        }
    }
    // The service runs whatever passes these checks with its own rights, so the caller may
    // choose neither the file (only the core shipped beside the service) nor free arguments.
    if (!isFileInFolder(params.path, m_coreFolder, nativePathRules())) {
        return refuse("Unauthorized: core path outside the service folder (" + params.path + ")", caller);
    }
    if (!isDecimalPort(params.arg)) {
        return refuse("Unauthorized: core argument is not a port (" + params.arg + ")", caller);
    }
    std::string error;
    std::unique_ptr<CoreLauncher::Image> image = m_launcher.open(params.path, error);
    if (!image) {
        return refuse("Unauthorized: sha256 failed (" + error + ")", caller);
    }
    const std::string digest = m_launcher.sha256(*image, error);
    if (digest.empty()) {
        return refuse("Unauthorized: sha256 failed (" + error + ")", caller);
    }
    if (m_expectedDigest.empty() || digest != m_expectedDigest) {
        return refuse("Unauthorized: core sha256 mismatch (" + params.path + ")", caller);
    }
    return launchCore(*image, params, caller);
}

std::string CoreProcess::launchCore(CoreLauncher::Image& image, const StartParams& params, const RequestCaller& caller)
{
    const std::lock_guard lock(m_mutex);
    // Checked under the lock that shutdown takes, so a start that passed its checks while
    // the service was stopping starts nothing.
    if (m_stopping) {
        const std::string text = "the service is stopping";
        logFor(caller, text);
        return text;
    }
    if (inUseByAnother(caller)) {
        return std::string(kCoreInUse);
    }
    // The running core is stopped under the same lock as the start, so overlapping starts
    // leave no core running untracked.
    endChild();
    // The new core's log is its owner's alone: what the ring held goes, and so do the lines
    // the reader of the core before still finds in its pipe.
    const std::uint64_t log = m_logs->beginLog();
    m_owner = caller.user;
    std::string error;
    const std::shared_ptr<LogRing> logs = m_logs;
    // The caller commands the core, so its lines may carry the caller's text: escaped as the
    // caller's own text is, so that they cannot forge lines or control a terminal.
    m_child = m_launcher.launch(
        image, params.path, params.arg, caller,
        [logs, log](std::string line) { logs->pushLogTo(log, escapeControls(line)); }, error);
    if (!m_child) {
        m_logs->pushLogTo(log, escapeControls(error));
        return error;
    }
    return {};
}

void CoreProcess::stopCore()
{
    const std::lock_guard lock(m_mutex);
    endChild();
}

bool CoreProcess::mayControl(const RequestCaller& caller) const
{
    return m_owner.empty() || caller.user.empty() || caller.user == m_owner || caller.user == ownUser() ||
        (nativePathRules() == PathRules::posix && caller.user == "0");
}

bool CoreProcess::stopCoreFor(const RequestCaller& caller)
{
    const std::lock_guard lock(m_mutex);
    if (m_child && !mayControl(caller)) {
        return false;
    }
    endChild();
    return true;
}

std::optional<std::string> CoreProcess::readLogsFor(const RequestCaller& caller)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!mayControl(caller)) {
            return std::nullopt;
        }
    }
    return m_logs->readLogs();
}

void CoreProcess::shutdown()
{
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
    endChild();
}

void CoreProcess::endChild()
{
    if (m_child) {
        m_child->terminateAndWait();
        m_child.reset();
    }
}

std::string CoreProcess::readLogs()
{
    return m_logs->readLogs();
}

bool CoreProcess::hasCore() const
{
    const std::lock_guard lock(m_mutex);
    return m_child != nullptr;
}

}  // namespace veskar::service
