#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

namespace veskar {

// Every difference between two states of an animated control is drawn as one of these at
// the control's animated progress t (0 at the first state, 1 at the second).

inline double interpolate(double from, double to, double t)
{
    return from + (to - from) * t;
}

inline QPointF interpolate(const QPointF& from, const QPointF& to, double t)
{
    return from + (to - from) * t;
}

inline QRectF interpolate(const QRectF& from, const QRectF& to, double t)
{
    return {interpolate(from.topLeft(), to.topLeft(), t), interpolate(from.bottomRight(), to.bottomRight(), t)};
}

inline QColor interpolate(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(static_cast<float>(interpolate(from.redF(), to.redF(), t)),
        static_cast<float>(interpolate(from.greenF(), to.greenF(), t)),
        static_cast<float>(interpolate(from.blueF(), to.blueF(), t)),
        static_cast<float>(interpolate(from.alphaF(), to.alphaF(), t)));
}

}  // namespace veskar
