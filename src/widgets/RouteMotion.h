#pragma once

#include "widgets/TweenSequence.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

namespace veskar {

/// Where an animation stands: at rest at its start or its end, or running one way.
enum class AnimationStatus { dismissed, forward, reverse, completed };

/// The pure maths of how routes enter and leave: page slides, the edge shadow, side and
/// bottom sheets, popups and the open container. Widgets paint with what these return.
namespace RouteMotion {

/// The horizontal offset of an incoming page, as a share of its width (1 = one page-width
/// to the right, 0 = in place), for the route animation's value.
double pageOffset(double animation, bool closing);
/// The offset of the page beneath while another covers it (0 .. -1/3) for the covering
/// page's animation value.
double coveredPageOffset(double secondary, bool coverCloses);
/// Whether the incoming page casts its edge shadow: the decoration has no blend between
/// none and the shadow, so it appears at once from half of its progress.
bool edgeShadowShown(double animation);
/// The shade of the edge shadow and its band width (3 % of the page's width).
QList<QColor> edgeShadowColors(const QColor& inverseSurface);
int edgeShadowWidth(int pageWidth);
/// The colour of the strip at distance d (0 = at the page's edge) in a band of the width,
/// interpolated along the colours split into equal segments.
QColor edgeShadowStrip(const QList<QColor>& colors, int d, int bandWidth);

/// The left edge of a side sheet sliding in from the right edge of the area.
double sideSheetX(double areaWidth, double contentWidth, double animation);
/// The top edge of a bottom sheet rising from the bottom of the area.
double bottomSheetY(double areaHeight, double contentHeight, double animation);
/// The barrier's opacity share (0..1) along the route animation.
double barrierShare(double animation);

/// The top-left corner of a popup menu opened from a target whose top-left corner is at
/// targetOffset: its right edge at 48 pixels right of the target's left edge, its top 12
/// below the target's top, then kept 16 pixels inside the right and bottom edges of the area
/// (at 0 when it does not fit).
QPointF popupPosition(QPointF targetOffset, QSizeF menu, QSizeF area);
/// The popup's look at the route animation value: opacity, upward shift and scale.
struct PopupFrame {
    double opacity = 1;
    double shiftUp = 0;
    double scale = 1;
};
PopupFrame popupFrame(double animation);

/// The three sequences of the open container: the closed view's opacity, the open view's
/// opacity and the share of the way from the closed to the open surface colour.
struct ContainerSequences {
    TweenSequence closedOpacity;
    TweenSequence openOpacity;
    TweenSequence color;
};
/// As listed while opening; their flipped forms while closing, unless the transition was
/// interrupted (then the listed forms both ways, so it turns back along the same path).
ContainerSequences containerSequences(bool closing, bool interrupted);
/// The container's rectangle progress for the route animation (standard easing, flipped
/// while closing unless interrupted).
double containerProgress(double animation, bool closing, bool interrupted);
/// Interrupted: the last two recorded statuses are both running ones (the direction changed
/// before the animation ended).
bool isInterrupted(AnimationStatus last, AnimationStatus previous);

}  // namespace RouteMotion

}  // namespace veskar
