#pragma once

#include "widgets/DonutChartPainter.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <optional>

namespace veskar {

class ValueAnimation;

/// A ring of coloured arcs that animates from the previous values to new ones.
class DonutChart : public Themed<QWidget> {
    Q_OBJECT
public:
    /// duration: none takes the theme's medium duration.
    explicit DonutChart(QList<DonutChartData> data = {}, std::optional<int> durationMs = std::nullopt,
        QWidget* parent = nullptr);

    /// Every new list animates from the values shown before, even with equal contents.
    void setData(QList<DonutChartData> data);
    const QList<DonutChartData>& data() const { return m_data; }
    DonutChartPainter painter() const;
    ValueAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DonutChartData> m_data;
    QList<DonutChartData> m_oldData;
    std::optional<int> m_duration;
    ValueAnimation* m_animation;
};

}  // namespace veskar
