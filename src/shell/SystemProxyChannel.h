#pragma once

#include "platform/SystemProxySetting.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace veskar {

class SystemProxy;

enum class ProxyErrorType {
    unknown,  ///< the system did not take the setting
    timeout,  ///< the system did not answer in time
};

struct ProxyError {
    ProxyErrorType type = ProxyErrorType::unknown;
    bool operator==(const ProxyError&) const = default;
};

/// A mark kept across runs: whether a system proxy setting of the application may be in force.
/// It is set before the application applies its setting and cleared once the setting is taken
/// back, so a run that ended without taking it back (a crash, a kill) leaves it set.
struct SystemProxyMark {
    /// The stored mark; nothing when it was never written (or cannot be read).
    std::function<std::optional<bool>()> read;
    /// Stores the mark.
    std::function<void(bool)> write;
};

/// Points the system proxy at the application's mixed port and takes it away again. The
/// setting the user had before the application set its own is remembered and put back when the
/// proxy stops (also at exit); a setting that an earlier run left pointing at the mixed port is
/// switched off, while any other setting of the user is left alone. The desktop's setting is
/// looked at for such a leftover only while the mark says one may be there: a start after a run
/// that took its setting back reads and writes nothing.
class SystemProxyChannel {
public:
    /// Without a mark every start looks for a leftover, as the first run after an update does.
    explicit SystemProxyChannel(SystemProxy& system, SystemProxyMark mark = {});

    /// The system proxy now points at this computer's `port` with the bypass list. True only
    /// when the system took it. A failure of the system call itself is raised.
    QCoro::Task<bool> startProxy(int port, const QStringList& bypassDomain);
    /// Puts back the user's own setting, or switches off one that points at the mixed port.
    /// True when the system proxy no longer points at the application.
    QCoro::Task<bool> stopProxy();
    /// The mixed port the application uses, for telling its own leftover setting apart.
    void setOwnPort(int port) { m_ownPort = port; }

    /// The failure of the last call, absent after a success.
    std::optional<ProxyError> lastError() const { return m_lastError; }

private:
    QCoro::Task<bool> restore();
    bool answered(bool ok);
    /// True when no setting of ours is known to be left behind.
    bool knownClear() const;
    void setMark(bool mayBeSet);

    SystemProxy& m_system;
    SystemProxyMark m_mark;
    std::optional<ProxyError> m_lastError;
    /// What to put back when the proxy stops; set while the application's setting is in force.
    std::optional<SystemProxySetting> m_earlier;
    int m_ownPort = 0;
};

}  // namespace veskar
