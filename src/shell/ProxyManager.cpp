/*
 * Applies proxy states to the system one after another, keeping only the newest one that waits.
 * stateChanged drops repeats, updateProxy stores the state in a single pending slot and runs the
 * loop that empties it, and applyProxy makes the actual call and reports a failure.
 */
#include "shell/ProxyManager.h"

#include "l10n/AppLocalizations.h"
#include "shell/ShellController.h"
#include "shell/SystemProxyChannel.h"

namespace veskar {

ProxyManager::ProxyManager(SystemProxyChannel* proxy, ShellController& controller, QObject* parent)
    : QObject(parent), m_proxy(proxy), m_controller(controller)
{ }

QString ProxyManager::failureText(bool timeout)
{
    const AppLocalizations& texts = appLocalizations();
    QString text = texts.systemProxy() + QLatin1Char(' ') + texts.requestFailed();
    if (timeout) {
        text += QStringLiteral(" (timeout)");
    }
    return text;
}

void ProxyManager::stateChanged(const ProxyState& next)
{
    // Only consecutive values are compared, never the one last applied.
    if (m_previous && *m_previous == next) {
        return;
    }
    // Only the very first state finds no previous one, so it alone fails without a toast.
    const bool showError = m_previous.has_value();
    m_previous = next;
    updateProxy(next, showError);
}

QCoro::Task<> ProxyManager::updateProxy(const ProxyState& state, bool showError)
{
    // Copied before the first suspension, so the caller's value may go away.
    m_pending = state;
    m_pendingShowError = showError;
    // If B and then C arrive while A is being applied, C overwrites B in the slot and the loop
    // goes on from A to C.
    if (m_updating) {
        co_return;  // the running loop picks the new state up
    }
    m_updating = true;
    while (m_pending) {
        const ProxyState taken = std::move(*m_pending);
        const bool takenShowError = m_pendingShowError;
        // The slot is emptied before the wait, so a state arriving during it is kept for the next
        // round and not wiped afterwards.
        m_pending.reset();
        m_pendingShowError = false;
        co_await applyProxy(taken, takenShowError);
    }
    m_updating = false;
}

QCoro::Task<> ProxyManager::applyProxy(const ProxyState& state, bool showError)
{
    if (!m_proxy) {
        co_return;
    }
    bool ok = false;
    // An exception leaving here would end the loop with m_updating still set, and later states
    // would never be applied. Once caught, it counts as a failure because ok is still false.
    try {
        m_proxy->setOwnPort(state.port);
        if (state.isStart && state.systemProxy) {
            ok = co_await m_proxy->startProxy(state.port, state.bassDomain);
        } else {
            ok = co_await m_proxy->stopProxy();
        }
    } catch (const std::exception& error) {
        m_controller.log(QStringLiteral("system proxy: ") + QString::fromUtf8(error.what()));
    }
    if (!ok && showError) {
        const std::optional<ProxyError> error = m_proxy->lastError();
        m_controller.showNotifier(failureText(error && error->type == ProxyErrorType::timeout));
    }
}

}  // namespace veskar
