#pragma once

#include "widgets/TextStyle.h"

namespace veskar {

struct ColorScheme;

/// The Material 3 type scale.
struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    /// The scale with every text in the scheme's on-surface colour.
    static TextTheme forScheme(const ColorScheme& scheme);
    bool operator==(const TextTheme&) const = default;
};

}  // namespace veskar
