#pragma once

#include "widgets/ColorScheme.h"
#include "widgets/TextStyle.h"

#include <QFont>
#include <QPalette>
#include <QString>

namespace veskar {

/// The Material 3 type scale.
struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
};

/// Everything a component needs to draw itself: the colour roles, the type scale, fonts,
/// corner radii, spacing and animation durations. A value: components copy it.
class Theme {
public:
    /// The theme of a seed colour and brightness; pureBlack applies to dark themes only.
    static Theme make(QRgb seed, Brightness brightness, bool pureBlack = false);
    /// A theme around a given scheme (for previews of another seed).
    static Theme withScheme(const ColorScheme& scheme);

    const ColorScheme& colorScheme() const { return m_scheme; }
    const TextTheme& textTheme() const { return m_text; }
    bool isDark() const { return m_scheme.isDark(); }

    /// Noto Sans with Noto Sans CJK after it for Chinese, Japanese and Korean.
    QFont font() const;
    QFont font(const TextStyle& style) const { return style.font(font()); }
    static QString emojiFamily() { return QStringLiteral("Noto Color Emoji"); }
    QColor dividerColor() const { return m_scheme.outlineVariant; }

    static constexpr int radiusSmall = 8;
    static constexpr int radiusCard = 12;
    static constexpr int radiusLarge = 16;
    static constexpr int spacingXs = 4;
    static constexpr int spacingS = 8;
    static constexpr int spacingM = 12;
    static constexpr int spacingL = 16;
    static constexpr int spacingXl = 24;
    static constexpr int durationShort = 200;
    static constexpr int durationMedium = 300;

    /// The palette of stock controls.
    QPalette palette() const;
    /// The style sheet of stock controls (buttons, inputs, scroll bars, tooltips, menus).
    QString styleSheet() const;

private:
    ColorScheme m_scheme;
    TextTheme m_text;
};

}  // namespace veskar
