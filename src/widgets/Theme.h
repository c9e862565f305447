#pragma once

#include "widgets/ColorScheme.h"
#include "widgets/TextTheme.h"
#include "widgets/ThemeTokens.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>

namespace veskar {

/// Everything a component needs to draw itself: the colour roles, the type scale, fonts and
/// the tokens (radii, spacing, sizes, durations). A value; widgets read the current one
/// through ThemeHost::of and repaint when it changes.
class Theme {
public:
    /// The light theme of the light-blue seed.
    Theme();
    /// The theme of a seed colour and brightness; pureBlack applies to dark themes only.
    static Theme make(QRgb seed, Brightness brightness, bool pureBlack = false);
    /// A theme around a given scheme (for previews of another seed).
    static Theme withScheme(const ColorScheme& scheme);

    const ColorScheme& colorScheme() const { return m_scheme; }
    const TextTheme& textTheme() const { return m_text; }
    const ThemeTokens& tokens() const { return m_tokens; }
    Brightness brightness() const { return m_scheme.brightness; }
    bool isDark() const { return m_scheme.isDark(); }
    QRgb seed() const { return m_seed; }
    bool pureBlack() const { return m_pureBlack; }

    /// The same seed (and tokens) in the other brightness; pure black applies when dark.
    Theme withBrightness(Brightness brightness) const;
    Theme withTokens(const ThemeTokens& tokens) const;
    Theme withTextTheme(const TextTheme& text) const;

    /// Noto Sans with the Noto Sans CJK family of the theme's language after it, so Chinese,
    /// Japanese and Korean characters take that language's forms.
    QFont font() const;
    /// The Noto Sans CJK family whose glyph forms suit a locale (ja, ko, zh_TW, zh_Hant_HK...):
    /// JP, KR, TC for Traditional Chinese, SC for everything else.
    static QString cjkFamily(const QString& localeName);
    /// The families of font(), in order, for a user-interface language.
    static QStringList fontFamilies(const QString& localeName);
    /// The user-interface language (a locale name) that picks the CJK family.
    const QString& language() const { return m_language; }
    Theme withLanguage(const QString& localeName) const;
    QFont font(const TextStyle& style) const { return style.font(font()); }
    static QString emojiFamily() { return QStringLiteral("Noto Color Emoji"); }
    QColor dividerColor() const { return m_scheme.outlineVariant; }

    /// The palette of stock controls.
    QPalette palette() const;
    /// The style sheet of the stock windows: menus, dialogs and the lists inside them. ThemeHost gives it to each such
    /// window when it arrives; the application style draws every other stock control.
    QString windowStyleSheet() const;

    bool operator==(const Theme&) const = default;

private:
    Theme(const ColorScheme& scheme, QRgb seed, bool pureBlack);

    ColorScheme m_scheme;
    TextTheme m_text;
    ThemeTokens m_tokens;
    QRgb m_seed = ColorScheme::lightBlueSeed;
    bool m_pureBlack = false;
    QString m_language;
};

/// A text style taken from whatever theme a widget has at the moment, so it follows theme
/// changes (for example the body-medium style in the primary colour).
using TextStyleOf = std::function<TextStyle(const Theme& theme)>;

}  // namespace veskar
