#pragma once

#include "pages/dashboard/DashboardCard.h"

class QLabel;

namespace veskar {

class DonutChart;
class IconView;
struct DashboardContext;

/// The traffic the core carried since the proxy started: a ring of upload and download, a
/// legend where it fits, and the two figures.
class TrafficUsageCard : public DashboardCard {
    Q_OBJECT
public:
    explicit TrafficUsageCard(const DashboardContext& context, QWidget* parent = nullptr);

    /// The upload and download colours of a theme.
    static QColor uploadColor(const Theme& theme);
    static QColor downloadColor(const Theme& theme);
    /// The shown figure and unit of a row (0 upload, 1 download).
    QString figure(int row) const;
    QString unit(int row) const;
    DonutChart* chart() const { return m_chart; }
    QWidget* legend() const { return m_legend; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeLegend();

    const DashboardContext& m_context;
    DonutChart* m_chart;
    QWidget* m_legend;
    QList<QWidget*> m_swatches;
    QList<QLabel*> m_legendLabels;
    QList<IconView*> m_arrows;
    QList<QLabel*> m_figures;
    QList<QLabel*> m_units;
};

}  // namespace veskar
