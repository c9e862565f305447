/*
 * Turns a stored geometry into a frame in whole pixels, from the values passed in alone and
 * without asking the system for screens. The display is chosen first, then the size is bounded by
 * it, and the position comes last because both centring and moving in need the final size.
 */
#include "shell/WindowPlacement.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

QRectF area(const WindowPlacement::Display& display)
{
    return {QPointF(display.visible.topLeft()), QSizeF(display.full)};
}

// Right and bottom edges lie outside, as for pixels.
bool holds(const QRectF& r, QPointF p)
{
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

// The start of a span of `length` kept inside [low, low + room): at `wanted` when it fits there,
// else moved in; a span longer than the room starts at `low`.
int keptInside(int wanted, int length, int low, int room)
{
    // A span of 800 wanted at 1500 in a room of 1920 from 0 starts at 1120.
    return std::max(low, std::min(wanted, low + room - length));
}

}  // namespace

WindowPlacement WindowPlacement::decide(const WindowProps& props, const QList<Display>& displays, QSize minimum)
{
    // At least 1 each way, so a stored size of zero or less still gives a valid rectangle.
    const QSize stored(std::max(1, static_cast<int>(std::lround(props.width))),
        std::max(1, static_cast<int>(std::lround(props.height))));
    const QPointF topLeft(props.left.value_or(0), props.top.value_or(0));
    if (displays.isEmpty()) {
        const QSize size = stored.expandedTo(minimum);
        return {QRect(topLeft.toPoint(), size), minimum};
    }
    bool centre = topLeft.x() == 0 && topLeft.y() == 0;
    const Display* home = nullptr;
    if (!centre) {
        const QPointF bottomRight = topLeft + QPointF(props.width, props.height);
        for (const Display& display : displays) {
            // The first match in list order wins when the two corners lie on different displays.
            if (holds(area(display), topLeft) || holds(area(display), bottomRight)) {
                home = &display;
                break;
            }
        }
    }
    if (!home) {
        home = &displays.first();
        centre = true;
    }
    const QRect available = home->visible;
    // The minimum is bounded by the area before the size is expanded to it, so expanding cannot
    // exceed the area: a minimum of 800 x 600 on an area of 1280 x 560 becomes 800 x 560.
    const QSize least = minimum.boundedTo(available.size());
    const QSize size = stored.boundedTo(available.size()).expandedTo(least);
    QPoint at;
    if (centre) {
        at = QPoint(available.left() + (available.width() - size.width()) / 2,
            available.top() + (available.height() - size.height()) / 2);
    } else {
        const QPoint wanted = topLeft.toPoint();
        at = QPoint(keptInside(wanted.x(), size.width(), available.left(), available.width()),
            keptInside(wanted.y(), size.height(), available.top(), available.height()));
    }
    return {QRect(at, size), least};
}

}  // namespace veskar
