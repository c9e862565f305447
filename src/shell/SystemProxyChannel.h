#pragma once

#include "platform/SystemProxySetting.h"

#include <QCoro/QCoroTask>
#include <QStringList>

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

/// Points the system proxy at the application's mixed port and takes it away again. The
/// setting the user had before the application set its own is remembered and put back when the
/// proxy stops (also at exit); a setting that an earlier run left pointing at the mixed port is
/// switched off, while any other setting of the user is left alone.
class SystemProxyChannel {
public:
    explicit SystemProxyChannel(SystemProxy& system);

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

    SystemProxy& m_system;
    std::optional<ProxyError> m_lastError;
    /// What to put back when the proxy stops; set while the application's setting is in force.
    std::optional<SystemProxySetting> m_earlier;
    int m_ownPort = 0;
};

}  // namespace veskar
