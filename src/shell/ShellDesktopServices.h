#pragma once

#include "control/DesktopServices.h"

#include <functional>

namespace veskar {

class AutoLaunch;
class SystemProxyChannel;
class TrayManager;

/// The tray, the start-up entry and the system proxy as the controller reaches them. Each may
/// be absent where the system has none; the update check is the application's and is handed in.
class ShellDesktopServices final : public DesktopServices {
public:
    ShellDesktopServices(TrayManager* tray, AutoLaunch* autoLaunch, SystemProxyChannel* proxy,
        std::function<void()> checkUpdate = {});

    void updateTray(const TrayState& state) override;
    void updateAutoLaunch(bool enabled) override;
    /// Puts the user's own system proxy back, or switches off one that points at the
    /// application.
    QCoro::Task<bool> stopSystemProxy() override;
    void autoCheckUpdate() override;

private:
    TrayManager* m_tray;
    AutoLaunch* m_autoLaunch;
    SystemProxyChannel* m_proxy;
    std::function<void()> m_checkUpdate;
};

}  // namespace veskar
