#include "widgets/Easing.h"

#include <QPointF>

#include <array>

namespace veskar {
namespace {

QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

}  // namespace

QEasingCurve Easing::curve(Kind kind)
{
    switch (kind) {
    case accelerate:
        return bezier(0.4, 0.0, 1.0, 1.0);
    case decelerate:
        return bezier(0.0, 0.0, 0.2, 1.0);
    case standard:
        return bezier(0.4, 0.0, 0.2, 1.0);
    case easeInOut:
        return bezier(0.42, 0.0, 0.58, 1.0);
    case easeInOutCubic:
        return bezier(0.645, 0.045, 0.355, 1.0);
    case easeOutCubic:
        return bezier(0.215, 0.61, 0.355, 1.0);
    case easeIn:
        return bezier(0.42, 0.0, 1.0, 1.0);
    case ease:
        return bezier(0.25, 0.1, 0.25, 1.0);
    case decelerateFully:
        return bezier(0.0, 0.0, 0.0, 1.0);
    case fastOutSlowIn:
        return bezier(0.05, 0.7, 0.1, 1.0);
    case linearToEaseOut:
        return bezier(0.35, 0.91, 0.33, 0.97);
    case easeInToLinear:
        return bezier(0.67, 0.03, 0.65, 0.09);
    case linear:
        break;
    }
    return QEasingCurve(QEasingCurve::Linear);
}

double Easing::value(Kind kind, double t)
{
    // Animations ask for a value every frame, so each curve is built once. A curve prepares
    // its segments on first use, hence one set per thread.
    using Curves = std::array<QEasingCurve, easeInToLinear + 1>;  // easeInToLinear is the last kind
    thread_local const Curves curves = [] {
        Curves r;
        for (std::size_t k = 0; k < r.size(); ++k)
            r[k] = curve(static_cast<Kind>(k));
        return r;
    }();
    return curves[kind].valueForProgress(t);
}

}  // namespace veskar
