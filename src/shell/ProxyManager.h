#pragma once

#include "model/ProxyState.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace veskar {

class SystemProxyChannel;
class ShellController;

/// Keeps the system proxy in step with the application: pointed at the mixed port while the
/// proxy runs with the system-proxy setting on, taken back in every other case. One call to the
/// system at a time; after a burst of changes only the latest state is applied. A failure is
/// shown as a toast, except for the first state, applied at start-up to take back a setting an
/// earlier run may have left.
class ProxyManager : public QObject {
    Q_OBJECT

public:
    /// `proxy` is absent where the system has no proxy setting: every state is then ignored.
    ProxyManager(SystemProxyChannel* proxy, ShellController& controller, QObject* parent = nullptr);

    /// Each new value of the followed state, the current one first.
    void stateChanged(const ProxyState& next);

    /// Whether an apply is in progress.
    bool updating() const { return m_updating; }

    /// The toast text of a failed apply.
    static QString failureText(bool timeout);

private:
    QCoro::Task<> updateProxy(const ProxyState& state, bool showError);
    QCoro::Task<> applyProxy(const ProxyState& state, bool showError);

    SystemProxyChannel* m_proxy;
    ShellController& m_controller;
    std::optional<ProxyState> m_previous;
    std::optional<ProxyState> m_pending;
    bool m_pendingShowError = false;
    bool m_updating = false;
};

}  // namespace veskar
