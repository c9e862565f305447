#pragma once

#include "panel/SubscriptionSummary.h"
#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The traffic bar of the subscription card: 8 high, filled to the usage in its band's colour.
class UsageBar : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit UsageBar(QWidget* parent = nullptr);
    void setUsage(double ratio, UsageBand band);
    double ratio() const { return m_ratio; }
    /// The fill colour of a band.
    static QColor bandColor(const ColorScheme& scheme, UsageBand band);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_ratio = 0;
    UsageBand m_band = UsageBand::primary;
};

}  // namespace veskar
