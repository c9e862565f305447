/*
 * Holds the palette and the pure functions behind the theme choices. Each change copies the given
 * theme, alters at most one field and returns the copy, so storing it is left to the caller.
 */
#include "pages/shared/ThemeMenu.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

const QList<std::optional<quint32>>& ThemeMenu::palette()
{
    static const QList<std::optional<quint32>> colors{std::nullopt, 0xFF03A9F4, 0xFF2196F3, 0xFFE91E63, 0xFFE84393,
        0xFF009688, 0xFF673AB7, 0xFF3F51B5, 0xFF4CAF50, 0xFF2ECC71, 0xFFFFC107, 0xFFFF5722, 0xFFE67E22, 0xFFF44336,
        0xFFE74C3C, 0xFF00BCD4, 0xFF1ABC9C, 0xFF3498DB, 0xFF273C75, 0xFF34495E};
    return colors;
}

QString ThemeMenu::colorName(const std::optional<quint32>& color)
{
    // HexRgb leaves the alpha out, so 0xFF03A9F4 reads as #03A9F4.
    return color ? QColor::fromRgba(*color).name(QColor::HexRgb).toUpper() : appLocalizations().defaultText();
}

int ThemeMenu::chosenIndex(const std::optional<quint32>& primaryColor)
{
    // The comparison is exact, alpha included: no colour gives 0, 0xFF2196F3 gives 2.
    return static_cast<int>(palette().indexOf(primaryColor));
}

ThemeProps ThemeMenu::choose(const ThemeProps& theme, Choice choice)
{
    ThemeProps next = theme;
    switch (choice) {
    case Choice::system:
        next.themeMode = ThemeMode::system;
        break;
    case Choice::light:
        next.themeMode = ThemeMode::light;
        break;
    case Choice::dark:
        next.themeMode = ThemeMode::dark;
        break;
    case Choice::pureBlack:
        // Flips the flag of the theme passed in, so the result depends on that theme being
        // current; withPureBlack sets a known value instead.
        next.pureBlack = !theme.pureBlack;
        break;
    // Returns an unchanged copy.
    case Choice::color:
        break;
    }
    return next;
}

ThemeProps ThemeMenu::withPureBlack(const ThemeProps& theme, bool pureBlack)
{
    ThemeProps next = theme;
    next.pureBlack = pureBlack;
    return next;
}

ThemeProps ThemeMenu::withColor(const ThemeProps& theme, const std::optional<quint32>& color)
{
    ThemeProps next = theme;
    next.primaryColor = color;
    return next;
}

std::optional<QColor> ThemeMenu::modeDot(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QColor(0xFFFFC107);
    case ThemeMode::dark:
        return QColor(0xFF3F51B5);
    case ThemeMode::system:
        break;
    }
    return std::nullopt;
}

}  // namespace veskar
