#pragma once

#include "pages/dashboard/DashboardCard.h"

namespace veskar {

class RadioRow;
struct DashboardContext;

/// How the core routes traffic: by the profile's rules or all through the global group.
class OutboundModeCard : public DashboardCard {
    Q_OBJECT
public:
    explicit OutboundModeCard(const DashboardContext& context, QWidget* parent = nullptr);
    RadioRow* row(Mode mode) const;

protected:
    void retranslate() override;

private:
    void refresh();

    const DashboardContext& m_context;
    QList<RadioRow*> m_rows;
};

}  // namespace veskar
