#pragma once

#include "pages/dashboard/NetworkSwitchCard.h"

namespace veskar {

/// Whether the system proxy is set while the proxy runs; the card opens a sheet with the switch.
class SystemProxyCard : public NetworkSwitchCard {
    Q_OBJECT
public:
    explicit SystemProxyCard(const DashboardContext& context, QWidget* parent = nullptr);
    /// The sheet's rows (the switch and the domains that bypass the proxy).
    static QWidget* settingsBody(const DashboardContext& context);
};

}  // namespace veskar
