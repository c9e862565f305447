#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace veskar {

class Theme;

/// The ring a control painted by hand shows while it has the keyboard focus: a line of the
/// theme's focus-ring width just inside the control's own edge, so the control needs no room
/// around it. Each paint records on the widget whether the ring was drawn, which `shown` reads.
namespace FocusRing {

/// The ring's colour on the page's surface.
QColor colour(const Theme& theme);

/// Draws the ring when `widget` has the focus, along the inside of `shape` (a rounded rectangle
/// of corner `radius`), in `colour`.
void paint(QPainter& painter, QWidget& widget, const QRectF& shape, double radius, const QColor& colour);

/// Whether `widget`'s last paint drew the ring.
bool shown(const QWidget& widget);

}  // namespace FocusRing

}  // namespace veskar
