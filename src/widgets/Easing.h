#pragma once

#include <QEasingCurve>

namespace veskar {

/// The named easing curves, each a cubic Bézier curve through (0,0) and (1,1).
namespace Easing {
enum Kind { linear, accelerate, decelerate, standard, easeInOut, easeInOutCubic, easeOutCubic };
QEasingCurve curve(Kind kind);
/// The eased value of t (0..1).
double value(Kind kind, double t);
}  // namespace Easing

}  // namespace veskar
