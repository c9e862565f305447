#include "widgets/DonutChart.h"

#include "widgets/ValueAnimation.h"

#include <QPainter>

namespace veskar {

DonutChart::DonutChart(QList<DonutChartData> data, int durationMs, QWidget* parent)
    : QWidget(parent), m_data(data), m_oldData(std::move(data)),
      m_animation(new ValueAnimation(durationMs, Easing::linear, this))
{
    connect(m_animation, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void DonutChart::setData(QList<DonutChartData> data)
{
    m_oldData = m_data;
    m_data = std::move(data);
    m_animation->setProgress(0);
    m_animation->forward();
}

DonutChartPainter DonutChart::painter() const
{
    return DonutChartPainter(m_oldData, m_data, m_animation->progress());
}

void DonutChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    painter().paint(p, size());
}

}  // namespace veskar
