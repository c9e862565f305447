#pragma once

#include <QColor>
#include <QFont>

#include <optional>

namespace veskar {

/// A text style as the theme hands it out: size in pixels, weight, optional colour.
struct TextStyle {
    double fontSize = 14;
    int weight = 400;
    std::optional<QColor> color;
    double letterSpacing = 0;
    double height = 0;  // line height as a multiple of the size; 0 = the font's own

    TextStyle toLight() const;
    TextStyle toLighter() const;
    TextStyle toBold() const;
    TextStyle adjustSize(int n) const;
    TextStyle withColor(const QColor& c) const;
    /// The style applied to a base font (families stay the base font's).
    QFont font(const QFont& base) const;
    bool operator==(const TextStyle&) const = default;
};

}  // namespace veskar
