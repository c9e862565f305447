/*
 * Draws an arc whose angle and length both come from one looping animation, which runs from
 * showEvent to hideEvent.
 */
#include "widgets/ProgressSpinner.h"

#include "widgets/ValueAnimation.h"

#include <QPainter>

namespace veskar {

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : Themed<QWidget>(parent), m_turn(new ValueAnimation(1400, Easing::linear, this))
{
    setObjectName(QStringLiteral("progressSpinner"));
    connect(m_turn, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Running on: a new turn starts when one ends.
    connect(m_turn, &ValueAnimation::finished, this, [this] {
        // A hidden spinner must not start again, and turns of zero duration would follow each
        // other without pause.
        if (isVisible() && m_turn->duration() > 0)
            m_turn->forward();
    });
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double stroke = 4;
    const int side = std::min(width(), height());
    // Inset by half the stroke, as the pen straddles its path: a side of 36 gives a box of 32.
    const QRectF box((width() - side) / 2.0 + stroke / 2, (height() - side) / 2.0 + stroke / 2, side - stroke,
        side - stroke);
    QPen pen(theme().colorScheme().primary, stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double v = m_turn->progress();
    // The arc turns once and grows and shrinks as it goes.
    const int start = static_cast<int>(-v * 360 * 16);
    // Angles are in sixteenths of a degree. The span is 60 degrees at v = 0, 160 at 0.25, 260 at
    // 0.5 and 60 again at 1, so turns join without a jump.
    const int span = static_cast<int>((60 + 200 * (v < 0.5 ? v * 2 : (1 - v) * 2)) * 16);
    p.drawArc(box, start + 90 * 16, span);
}

void ProgressSpinner::showEvent(QShowEvent*)
{
    m_turn->forward();
}

void ProgressSpinner::hideEvent(QHideEvent*)
{
    m_turn->stop();
}

}  // namespace veskar
