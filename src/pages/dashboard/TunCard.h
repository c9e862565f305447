#pragma once

#include "pages/dashboard/NetworkSwitchCard.h"

namespace veskar {

/// The core's TUN mode; the card opens a sheet with the switch and the stack.
class TunCard : public NetworkSwitchCard {
    Q_OBJECT
public:
    explicit TunCard(const DashboardContext& context, QWidget* parent = nullptr);
    /// The sheet's rows (the application's TUN settings).
    static QWidget* settingsBody(const DashboardContext& context);
};

}  // namespace veskar
