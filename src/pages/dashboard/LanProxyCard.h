#pragma once

#include "pages/dashboard/SwitchCard.h"

namespace veskar {

struct DashboardContext;

/// Whether the mixed port takes connections from the local network; the card opens the
/// details: the switch, the local address, the port and the address with the port.
class LanProxyCard : public SwitchCard {
    Q_OBJECT
public:
    explicit LanProxyCard(const DashboardContext& context, QWidget* parent = nullptr);
    /// The details sheet's rows; they follow the address, the port and the switch.
    static QWidget* detailsBody(const DashboardContext& context);
    /// Writes the switch and saves the preferences at once.
    static void write(const DashboardContext& context, bool on);

protected:
    void retranslate() override;

private:
    void showDetails();

    const DashboardContext& m_context;
};

}  // namespace veskar
