#include "widgets/FadeScaleEnterTransition.h"

#include "widgets/Easing.h"

#include <QPainter>

#include <algorithm>

namespace veskar {
namespace {

constexpr double fadePart = 0.3;

double within(double progress, double from, double to)
{
    return std::clamp((progress - from) / (to - from), 0.0, 1.0);
}

}  // namespace

FadeFrame FadeScaleEnterTransition::enter(double progress)
{
    return {within(progress, 0, fadePart), 0.7 + 0.3 * Easing::value(Easing::decelerate, progress)};
}

FadeFrame FadeScaleEnterTransition::fadeThroughOld(double progress)
{
    return {1 - Easing::value(Easing::accelerate, within(progress, 0, fadePart)), 1};
}

FadeFrame FadeScaleEnterTransition::fadeThroughNew(double progress)
{
    const double t = Easing::value(Easing::decelerate, within(progress, fadePart, 1));
    return {t, 0.92 + 0.08 * t};
}

FadeFrame FadeScaleEnterTransition::fadeScaleNew(double progress)
{
    return {within(progress, 0, fadePart), 0.8 + 0.2 * Easing::value(Easing::decelerate, progress)};
}

FadeFrame FadeScaleEnterTransition::fadeScaleOld(double progress)
{
    return {1 - Easing::value(Easing::accelerate, progress), 1};
}

FadeScaleEffect::FadeScaleEffect(Qt::Alignment anchor, QObject* parent)
    : QGraphicsEffect(parent), m_anchor(anchor)
{
}

void FadeScaleEffect::setFrame(const FadeFrame& frame)
{
    m_frame = frame;
    update();
}

void FadeScaleEffect::draw(QPainter* painter)
{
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
    if (m_anchor & Qt::AlignBottom)
        anchor.setY(r.bottom());
    painter->save();
    painter->setOpacity(painter->opacity() * m_frame.opacity);
    painter->translate(anchor);
    painter->scale(m_frame.scale, m_frame.scale);
    painter->translate(-anchor);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(r.topLeft(), pixmap);
    painter->restore();
}

}  // namespace veskar
