/*
 * Notes what is asked of the desktop and changes nothing on the real system; stopping the system
 * proxy reports success at once.
 */
#pragma once

#include "control/DesktopServices.h"

#include <optional>
#include <vector>

namespace veskar {

/// Records tray updates, the start-up entry, system-proxy stops and update checks.
class FakeDesktopServices final : public DesktopServices {
public:
    void updateTray(const TrayState& state) override { trays.push_back(state); }
    void updateAutoLaunch(bool enabled) override { autoLaunch = enabled; }
    QCoro::Task<bool> stopSystemProxy() override
    {
        ++systemProxyStops;
        co_return true;
    }
    void autoCheckUpdate() override { ++updateChecks; }

    std::vector<TrayState> trays;
    // The last value given; empty means updateAutoLaunch was never called.
    std::optional<bool> autoLaunch;
    int systemProxyStops = 0;
    int updateChecks = 0;
};

}  // namespace veskar
