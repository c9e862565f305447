#pragma once

#include "pages/dashboard/SwitchCard.h"

namespace veskar {

struct DashboardContext;

/// The core's TUN mode; the card opens a sheet with the switch and the stack.
class TunCard : public SwitchCard {
    Q_OBJECT
public:
    explicit TunCard(const DashboardContext& context, QWidget* parent = nullptr);
    /// The sheet's rows (the application's TUN settings).
    static QWidget* settingsBody(const DashboardContext& context);

protected:
    void retranslate() override;

private:
    const DashboardContext& m_context;
};

}  // namespace veskar
