#pragma once

#include "control/DesktopServices.h"

#include <functional>

namespace veskar {

/// The desktop services as the controller reaches them while the desktop layer (tray, system
/// proxy, hotkeys) is made only after the first frame: the first call makes it at once, so no
/// request is lost or answered for a layer that does not exist yet.
class DeferredDesktop final : public DesktopServices {
public:
    /// `make` builds the desktop layer (once) and gives its services.
    explicit DeferredDesktop(std::function<DesktopServices&()> make) : m_make(std::move(make)) { }

    void updateTray(const TrayState& state) override { layer().updateTray(state); }
    void updateAutoLaunch(bool enabled) override { layer().updateAutoLaunch(enabled); }
    QCoro::Task<bool> stopSystemProxy() override { return layer().stopSystemProxy(); }
    void autoCheckUpdate() override { layer().autoCheckUpdate(); }

private:
    DesktopServices& layer()
    {
        if (!m_layer)
            m_layer = &m_make();
        return *m_layer;
    }

    std::function<DesktopServices&()> m_make;
    DesktopServices* m_layer = nullptr;
};

}  // namespace veskar
