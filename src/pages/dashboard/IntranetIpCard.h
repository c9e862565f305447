#pragma once

#include "pages/dashboard/DashboardCard.h"

namespace veskar {

class FadeBox;
struct DashboardContext;

/// The computer's local address: a spinner while it is looked up, "No network" without one.
class IntranetIpCard : public DashboardCard {
    Q_OBJECT
public:
    explicit IntranetIpCard(const DashboardContext& context, QWidget* parent = nullptr);
    /// What the value line shows now: the address, the no-network text, or empty for the spinner.
    QString shownText() const { return m_shown; }

protected:
    void retranslate() override;

private:
    void refresh();

    const DashboardContext& m_context;
    FadeBox* m_value;
    QString m_shown;
};

}  // namespace veskar
