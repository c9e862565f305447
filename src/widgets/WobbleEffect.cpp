#include "widgets/WobbleEffect.h"

#include <QPainter>
#include <QTransform>

#include <numbers>

namespace veskar {

WobbleEffect::WobbleEffect(QWidget* target, QObject* parent) : QGraphicsEffect(parent), m_target(target)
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
    QPixmap pixmap;
    if (m_target) {
        // The card is painted here rather than through sourcePixmap(): that one paints it with
        // no layout direction at all, and a right-to-left card then sets its texts on the
        // left, away from their icons, as long as it wobbles. The painter handed down carries
        // the card's direction to all its children.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        pixmap = QPixmap(m_target->size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter source(&pixmap);
        source.setLayoutDirection(m_target->layoutDirection());
        m_target->render(&source, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    }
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
