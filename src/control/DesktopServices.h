#pragma once

#include "model/TrayState.h"

#include <QCoro/QCoroTask>

namespace veskar {

/// The desktop services the controller reaches besides the window: the tray, the start-up
/// entry, the system proxy and the update check. The desktop shell implements them.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    /// Rebuilds the tray's menu and tool tip.
    virtual void updateTray(const TrayState& state) = 0;
    /// Brings the start-up entry in line with the setting (nothing when there is no such entry).
    virtual void updateAutoLaunch(bool enabled) = 0;
    /// Switches the system proxy off; true when it was cleared (or there is none to clear).
    virtual QCoro::Task<bool> stopSystemProxy() = 0;
    /// Checks for an application update when the settings ask for it.
    virtual void autoCheckUpdate() = 0;
};

}  // namespace veskar
