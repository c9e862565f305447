/*
 * Holds the previous and the current values of a ring chart and a linear animation between them.
 * Each animation step requests a repaint, which builds a fresh painter from both lists and the
 * current progress.
 */
#include "widgets/DonutChart.h"

#include "widgets/ValueAnimation.h"

#include <QPainter>

namespace veskar {

DonutChart::DonutChart(QList<DonutChartData> data, std::optional<int> durationMs, QWidget* parent)
    : Themed<QWidget>(parent), m_data(data), m_oldData(std::move(data)), m_duration(durationMs),
      m_animation(new ValueAnimation(0, Easing::linear, this))
{
    setObjectName(QStringLiteral("donutChart"));
    connect(m_animation, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    applyTheme();
}

void DonutChart::applyTheme()
{
    m_animation->setDuration(m_duration.value_or(theme().tokens().motion.medium));
}

void DonutChart::setData(QList<DonutChartData> data)
{
    // Must come before m_data is overwritten. The start is the previous target list, even if its
    // animation is still running.
    m_oldData = m_data;
    m_data = std::move(data);
    m_animation->setProgress(0);
    m_animation->forward();
}

DonutChartPainter DonutChart::painter() const
{
    return DonutChartPainter(m_oldData, m_data, m_animation->progress(), theme().tokens().sizes.donutStroke);
}

QSize DonutChart::sizeHint() const
{
    const int side = theme().tokens().sizes.donutChart;
    return {side, side};
}

void DonutChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painter().paint(p, size());
}

}  // namespace veskar
