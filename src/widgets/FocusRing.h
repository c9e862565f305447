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

/// Draws the ring when `focused`, for a widget that shows the focus of another (a tile of a
/// group that holds the focus for all its tiles).
void paint(QPainter& painter, QWidget& widget, const QRectF& shape, double radius, const QColor& colour, bool focused);

/// Draws the ring of a control filled with a colour of its own when `widget` has the focus: in
/// `onFill`, the colour its label reads in on the fill, one ring width in from its edge. The fill
/// lies on both sides of the ring, so it stands out whatever is behind the control.
void paintOnFill(QPainter& painter, QWidget& widget, const QRectF& shape, double radius, const QColor& onFill);

/// The ring alone, `width` wide along the inside of `shape`, for a style that draws controls it
/// does not own.
void draw(QPainter& painter, const QRectF& shape, double radius, const QColor& colour, double width);

/// Whether `widget`'s last paint drew the ring.
bool shown(const QWidget& widget);

}  // namespace FocusRing

}  // namespace veskar
