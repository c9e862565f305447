#pragma once

#include <QColor>
#include <QString>

namespace veskar {

/// Colour variants with fixed opacities (the opacity replaces the colour's own).
struct ColorExtension {
    static QColor withOpacity(const QColor& c, double opacity);
    /// The colour as a style-sheet value.
    static QString css(const QColor& c);
    static QColor toLight(const QColor& c) { return withOpacity(c, 0.8); }
    static QColor toLighter(const QColor& c) { return withOpacity(c, 0.6); }
    static QColor toSoft(const QColor& c) { return withOpacity(c, 0.15); }
    /// HSL lightness lowered by 0.05 (clamped); hue, saturation and opacity kept.
    static QColor darken(const QColor& c);
    /// The linear blend towards white on a dark scheme, towards black otherwise.
    static QColor blendDarken(const QColor& c, bool darkScheme, double factor);
};

}  // namespace veskar
