#include "shell/WindowPlacement.h"

#include <QRectF>

#include <algorithm>
#include <optional>

namespace veskar {
namespace {

// The least width of the title strip that has to stay on a display to be grabbed with the
// pointer.
constexpr double kGrabWidth = 64;

QRectF area(const WindowPlacement::Display& display)
{
    return {QPointF(display.visible.topLeft()), QSizeF(display.full)};
}

// Right and bottom edges lie outside, as for pixels.
bool holds(const QRectF& r, QPointF p)
{
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

bool stripReachable(const QRectF& d, QPointF at, double width, double header)
{
    const double overlap = std::min(at.x() + width, d.right()) - std::max(at.x(), d.left());
    return overlap >= std::min(width, kGrabWidth) && at.y() >= d.top() && at.y() + header <= d.bottom();
}

}  // namespace

WindowPlacement WindowPlacement::decide(const WindowProps& props, const QList<Display>& displays, double headerHeight)
{
    const QPointF topLeft(props.left.value_or(0), props.top.value_or(0));
    if (topLeft.x() == 0 && topLeft.y() == 0) {
        return {Kind::centre, {}};
    }
    const QPointF bottomRight = topLeft + QPointF(props.width, props.height);
    std::optional<QRectF> home;
    for (const Display& display : displays) {
        const QRectF r = area(display);
        if (holds(r, topLeft) || holds(r, bottomRight)) {
            home = r;
            break;
        }
    }
    if (!home) {
        return {Kind::leave, {}};
    }
    for (const Display& display : displays) {
        if (stripReachable(area(display), topLeft, props.width, headerHeight)) {
            return {Kind::moveTo, topLeft};
        }
    }
    const double grab = std::min(props.width, kGrabWidth);
    const double x = std::clamp(topLeft.x(), home->left() - props.width + grab, home->right() - grab);
    const double y = std::clamp(topLeft.y(), home->top(), std::max(home->top(), home->bottom() - headerHeight));
    return {Kind::moveTo, {x, y}};
}

}  // namespace veskar
