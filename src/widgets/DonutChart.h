#pragma once

#include "widgets/DonutChartPainter.h"

#include <QWidget>

namespace veskar {

class ValueAnimation;

/// A ring of coloured arcs that animates from the previous values to new ones.
class DonutChart : public QWidget {
    Q_OBJECT
public:
    DonutChart(QList<DonutChartData> data, int durationMs, QWidget* parent = nullptr);

    /// Every new list animates from the values shown before, even with equal contents.
    void setData(QList<DonutChartData> data);
    const QList<DonutChartData>& data() const { return m_data; }
    DonutChartPainter painter() const;
    ValueAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DonutChartData> m_data;
    QList<DonutChartData> m_oldData;
    ValueAnimation* m_animation;
};

}  // namespace veskar
