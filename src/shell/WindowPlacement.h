#pragma once

#include "model/WindowProps.h"

#include <QList>
#include <QRect>
#include <QSize>

namespace veskar {

/// Where the window opens and how large, decided from the stored geometry and the displays.
struct WindowPlacement {
    /// One display as the screen service reports it: its available area (without taskbars and
    /// panels) and its full size.
    struct Display {
        QRect visible;
        QSize full;
    };

    QRect frame;  ///< the window's frame, whole inside the available area of the display it opens on
    QSize minimum;  ///< the least size the window may be made: no larger than that area

    /// The display the window opens on is the one whose area (the available area's origin with
    /// the display's full size) holds the stored top-left or bottom-right corner; with no stored
    /// position (0, 0 counts as none) or when no display holds either corner (the display is
    /// gone), it is the first one, the primary display. The stored size is bounded by that
    /// display's available area first; then the window is centred on it (no stored position, or
    /// its display is gone) or kept at its stored place and moved only as far as it takes to lie
    /// whole inside the area, title bar and its buttons included. `minimum` is the wanted least
    /// size; on a display too small for it, the window fills the area instead. Without any
    /// display the stored geometry is taken as it is.
    static WindowPlacement decide(const WindowProps& props, const QList<Display>& displays, QSize minimum);

    bool operator==(const WindowPlacement&) const = default;
};

}  // namespace veskar
