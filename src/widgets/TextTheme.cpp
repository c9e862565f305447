/*
 * Builds a text scale by pairing fixed sizes, weights and letter spacings with one colour from the
 * scheme.
 */
#include "widgets/TextTheme.h"

#include "widgets/ColorScheme.h"

namespace veskar {

TextTheme TextTheme::forScheme(const ColorScheme& s)
{
    auto st = [&s](double size, int weight, double spacing = 0) {
        // The values follow the field order of TextStyle, so reordering its fields would misplace
        // them; the last 0 keeps the font's own line height.
        return TextStyle{size, weight, s.onSurface, spacing, 0};
    };
    TextTheme t;
    t.displayLarge = st(57, 400);
    t.displayMedium = st(45, 400);
    t.displaySmall = st(36, 400);
    t.headlineLarge = st(32, 400);
    t.headlineMedium = st(28, 400);
    t.headlineSmall = st(24, 400);
    t.titleLarge = st(22, 400);
    t.titleMedium = st(16, 500, 0.15);
    t.titleSmall = st(14, 500, 0.1);
    t.bodyLarge = st(16, 400, 0.5);
    t.bodyMedium = st(14, 400, 0.25);
    t.bodySmall = st(12, 400, 0.4);
    t.labelLarge = st(14, 500, 0.1);
    t.labelMedium = st(12, 500, 0.5);
    t.labelSmall = st(11, 500, 0.5);
    return t;
}

}  // namespace veskar
