#include "widgets/WobbleEffect.h"

#include <QPainter>
#include <QTransform>

#include <numbers>

namespace veskar {

WobbleEffect::WobbleEffect(QObject* parent) : QGraphicsEffect(parent)
{ }

void WobbleEffect::setAngle(double radians)
{
    if (radians == m_angle)
        return;
    m_angle = radians;
    update();
}

QRectF WobbleEffect::boundingRectFor(const QRectF& rect) const
{
    // The turned corners reach a little beyond the widget; they must be repainted too.
    QTransform turn;
    turn.translate(rect.center().x(), rect.center().y());
    turn.rotateRadians(m_angle);
    turn.translate(-rect.center().x(), -rect.center().y());
    return turn.mapRect(rect).united(rect);
}

void WobbleEffect::draw(QPainter* painter)
{
    if (m_angle == 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF r(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(r.center());
    painter->rotate(m_angle * 180 / std::numbers::pi);
    painter->translate(-r.center());
    painter->drawPixmap(r.topLeft(), pixmap);
    painter->restore();
}

}  // namespace veskar
