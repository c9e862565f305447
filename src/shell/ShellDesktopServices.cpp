/*
 * Passes the controller's desktop requests on to the tray, the start-up entry, the system proxy
 * and the update check. It keeps plain pointers and owns none of the objects behind them; a
 * request whose target is absent does nothing.
 */
#include "shell/ShellDesktopServices.h"

#include "platform/AutoLaunch.h"
#include "shell/SystemProxyChannel.h"
#include "shell/TrayManager.h"

namespace veskar {

ShellDesktopServices::ShellDesktopServices(TrayManager* tray, AutoLaunch* autoLaunch, SystemProxyChannel* proxy,
    std::function<void()> checkUpdate)
    : m_tray(tray), m_autoLaunch(autoLaunch), m_proxy(proxy), m_checkUpdate(std::move(checkUpdate))
{ }

void ShellDesktopServices::updateTray(const TrayState& state)
{
    if (m_tray) {
        m_tray->update(state);
    }
}

void ShellDesktopServices::updateAutoLaunch(bool enabled)
{
    if (m_autoLaunch) {
        m_autoLaunch->updateStatus(enabled);
    }
}

QCoro::Task<bool> ShellDesktopServices::stopSystemProxy()
{
    // Without a system proxy there is nothing to take back, so this counts as success.
    if (!m_proxy) {
        co_return true;
    }
    const bool stopped = co_await m_proxy->stopProxy();
    co_return stopped;
}

void ShellDesktopServices::autoCheckUpdate()
{
    if (m_checkUpdate) {
        m_checkUpdate();
    }
}

}  // namespace veskar
