#pragma once

#include "pages/dashboard/SwitchCard.h"

namespace veskar {

struct DashboardContext;

/// Whether the system proxy is set while the proxy runs; the card opens a sheet with the switch.
class SystemProxyCard : public SwitchCard {
    Q_OBJECT
public:
    explicit SystemProxyCard(const DashboardContext& context, QWidget* parent = nullptr);
    static QWidget* settingsBody(const DashboardContext& context);

protected:
    void retranslate() override;

private:
    const DashboardContext& m_context;
};

}  // namespace veskar
