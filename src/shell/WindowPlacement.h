#pragma once

#include "model/WindowProps.h"

#include <QList>
#include <QPointF>
#include <QRect>

namespace veskar {

/// Where the window goes at start-up, decided from the stored geometry and the displays.
struct WindowPlacement {
    enum class Kind {
        centre,  ///< no stored position: centre on the screen
        moveTo,  ///< restore at `at`
        leave,  ///< the stored position lies on no display: let the system place the window
    };
    Kind kind = Kind::centre;
    QPointF at;

    /// One display as the screen service reports it: the origin of its visible area and its
    /// full size (so a corner over a bottom taskbar still counts as inside).
    struct Display {
        QRect visible;
        QSize full;
    };

    /// The stored top-left corner is restored when it or the stored bottom-right corner lies on
    /// a display (right and bottom edges outside). A restored window whose title strip
    /// (`headerHeight` high) could not be grabbed on any display is moved onto the display that
    /// holds its corner, since the title bar is the only place to drag it from.
    static WindowPlacement decide(const WindowProps& props, const QList<Display>& displays, double headerHeight);

    bool operator==(const WindowPlacement&) const = default;
};

}  // namespace veskar
