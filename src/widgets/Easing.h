#pragma once

#include <QEasingCurve>

namespace veskar {

/// The named easing curves, each a cubic Bézier curve through (0,0) and (1,1).
namespace Easing {
enum Kind {
    linear,
    accelerate,
    decelerate,
    standard,
    easeInOut,
    easeInOutCubic,
    easeOutCubic,
    easeIn,  // (0.42, 0) (1, 1): popups
    ease,  // (0.25, 0.1) (0.25, 1): barriers
    decelerateFully,  // (0, 0) (0, 1): side sheets
    fastOutSlowIn,  // pages sliding in
    linearToEaseOut,  // the page beneath and the edge shadow while a page opens
    easeInToLinear,  // the page beneath while the page above closes
};
QEasingCurve curve(Kind kind);
/// The eased value of t (0..1).
double value(Kind kind, double t);
}  // namespace Easing

}  // namespace veskar
