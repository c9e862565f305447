#include "proxycore/ClashManager.h"

#include "model/Log.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashManagerHost.h"

#include <QPointer>

namespace veskar {

ClashManager::ClashManager(ClashCore& core, ClashMessage& messages, ClashManagerHost& host,
    std::chrono::milliseconds delayRefreshDebounce, QObject* parent)
    : QObject(parent), m_core(core), m_messages(messages), m_host(host)
{
    // One group refresh after a burst of delay results: each result restarts the wait.
    m_delayRefresh.setSingleShot(true);
    m_delayRefresh.setInterval(delayRefreshDebounce);
    connect(&m_delayRefresh, &QTimer::timeout, this, [this] { m_host.updateGroupsDebounce(); });
}

ClashManager::~ClashManager()
{
    unmount();
}

void ClashManager::mount(const Watched& current)
{
    if (m_mounted) {
        return;
    }
    m_mounted = true;
    ++m_mounting;
    m_last = current;
    m_messages.addListener(this);
    // The core's log stream follows the setting from the start, whatever it was before.
    sendLogSwitch(current.openLogs);
}

void ClashManager::unmount()
{
    if (!m_mounted) {
        return;
    }
    m_mounted = false;
    m_messages.removeListener(this);
    m_delayRefresh.stop();
}

void ClashManager::sendLogSwitch(bool openLogs)
{
    if (openLogs) {
        m_core.startLog();
    } else {
        m_core.stopLog();
    }
}

void ClashManager::onOpenLogsChanged(bool openLogs)
{
    if (!m_mounted || m_last.openLogs == openLogs) {
        return;
    }
    m_last.openLogs = openLogs;
    sendLogSwitch(openLogs);
}

void ClashManager::onCurrentProfileIdChanged(const std::optional<QString>& currentProfileId)
{
    if (!m_mounted || m_last.currentProfileId == currentProfileId) {
        return;
    }
    m_last.currentProfileId = currentProfileId;
    m_host.handleChangeProfile();
}

QCoro::Task<bool> ClashManager::onCoreStateChanged(CoreState state)
{
    if (!m_mounted || m_last.coreState == state) {
        co_return true;
    }
    m_last.coreState = state;
    const bool ok = co_await m_core.setState(std::move(state));
    co_return ok;
}

void ClashManager::onClashConfigStateChanged(const ClashConfigState& clashConfigState)
{
    if (!m_mounted || m_last.clashConfigState == clashConfigState) {
        return;
    }
    m_last.clashConfigState = clashConfigState;
    m_host.updateClashConfigDebounce();
}

void ClashManager::onLog(const Log& log)
{
    m_host.addLog(log);
    if (log.logLevel() == LogLevel::error) {
        const QString payload = log.payload().value_or(QString());
        if (!payload.isEmpty()) {
            m_host.showNotifier(payload);
        }
    }
}

void ClashManager::onDelay(const Delay& delay)
{
    m_host.setDelay(delay);
    m_delayRefresh.start();
}

void ClashManager::onRequest(const Connection& connection)
{
    m_host.addRequest(connection);
}

void ClashManager::onLoaded(const QString& providerName)
{
    refreshProvider(providerName);
}

QCoro::Task<void> ClashManager::refreshProvider(QString name)
{
    // The read may outlive the relay's mounting, or the relay itself (it waits up to the
    // action's time-out): then its answer belongs to nobody.
    const QPointer<ClashManager> self(this);
    const quint64 mounting = m_mounting;
    try {
        const auto provider = co_await m_core.getExternalProvider(name);
        if (!self || !m_mounted || m_mounting != mounting) {
            co_return;
        }
        if (provider) {
            m_host.setProvider(*provider);
        }
        m_host.updateGroupsDebounce();
    } catch (const std::exception&) {
        // A provider that cannot be read leaves the list as it is.
    }
}

}  // namespace veskar
