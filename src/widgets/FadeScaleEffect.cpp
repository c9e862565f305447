/*
 * Paints the source widget as a pixmap, faded and scaled about an edge, a corner or the centre.
 * setFrame stores the frame and asks for a repaint, and draw reads it then.
 */
#include "widgets/FadeScaleEffect.h"

#include <QPainter>

namespace veskar {

FadeScaleEffect::FadeScaleEffect(Qt::Alignment anchor, QObject* parent) : QGraphicsEffect(parent), m_anchor(anchor)
{ }

void FadeScaleEffect::setFrame(const FadeFrame& frame)
{
    m_frame = frame;
    update();
}

void FadeScaleEffect::draw(QPainter* painter)
{
    // A full frame needs no pixmap, so the source paints directly.
    if (m_frame.opacity >= 1 && m_frame.scale >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF r(offset, pixmap.deviceIndependentSize());
    QPointF anchor = r.center();
    if (m_anchor & Qt::AlignLeft)
        anchor.setX(r.left());
    if (m_anchor & Qt::AlignRight)
        anchor.setX(r.right());
    if (m_anchor & Qt::AlignTop)
        anchor.setY(r.top());
    if (m_anchor & Qt::AlignBottom)
        anchor.setY(r.bottom());
    painter->save();
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * m_frame.opacity);
    // Moving the anchor to the origin and back keeps that point still: at scale 0.8 with edges 0
    // and 100 and a right anchor, the left edge lands at 20.
    painter->translate(anchor);
    painter->scale(m_frame.scale, m_frame.scale);
    painter->translate(-anchor);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(r.topLeft(), pixmap);
    painter->restore();
}

}  // namespace veskar
