/*
 * Draws a focus ring inside a control's shape and records on the widget, as a dynamic property,
 * whether it did. The painting functions set that property before they can return early, so a
 * paint without focus clears it. They take the ring's width from the widget's theme, while draw is
 * given a width and records nothing.
 */
#include "widgets/FocusRing.h"

#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace veskar {
namespace {

constexpr const char* kShownProperty = "focusRingShown";

}  // namespace

QColor FocusRing::colour(const Theme& theme)
{
    return theme.colorScheme().secondary;
}

void FocusRing::paint(QPainter& painter, QWidget& widget, const QRectF& shape, double radius, const QColor& colour)
{
    paint(painter, widget, shape, radius, colour, widget.hasFocus());
}

void FocusRing::paint(QPainter& painter, QWidget& widget, const QRectF& shape, double radius, const QColor& colour,
    bool focused)
{
    widget.setProperty(kShownProperty, focused);
    if (!focused) {
        return;
    }
    draw(painter, shape, radius, colour, ThemeHost::of(&widget).tokens().sizes.focusRing);
}

void FocusRing::paintOnFill(QPainter& painter, QWidget& widget, const QRectF& shape, double radius,
    const QColor& onFill)
{
    const bool focused = widget.hasFocus();
    widget.setProperty(kShownProperty, focused);
    if (!focused) {
        return;
    }
    const double ring = ThemeHost::of(&widget).tokens().sizes.focusRing;
    // The radius shrinks by as much as the shape moves in, which keeps the corners concentric; a
    // radius smaller than the ring becomes a square corner.
    draw(painter, shape.adjusted(ring, ring, -ring, -ring), std::max(0.0, radius - ring), onFill, ring);
}

void FocusRing::draw(QPainter& painter, const QRectF& shape, double radius, const QColor& colour, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on each side of its path, so the path moves in by half: width 2
    // on a shape from 0 to 20 runs along 1 and 19.
    const QRectF line = shape.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const double inner = std::max(0.0, radius - width / 2);
    painter.drawRoundedRect(line, inner, inner);
    painter.restore();
}

bool FocusRing::shown(const QWidget& widget)
{
    // A widget that was never painted lacks the property, and the invalid variant reads as false.
    return widget.property(kShownProperty).toBool();
}

}  // namespace veskar
