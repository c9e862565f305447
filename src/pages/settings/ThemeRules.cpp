/*
 * Turns a stored theme into the selections the theme page shows, and a choice on that page into a
 * new theme value; the colour and pure-black parts are handed to ThemeMenu, and nothing here
 * writes to a store.
 */
#include "pages/settings/ThemeRules.h"

#include "pages/shared/ThemeMenu.h"

namespace veskar {
namespace ThemeRules {

const QList<ModeCard>& modeCards()
{
    static const QList<ModeCard> cards{
        {ThemeMode::system, QStringLiteral("brightness-auto"), QStringLiteral("auto")},
        {ThemeMode::light, QStringLiteral("sun"), QStringLiteral("light")},
        {ThemeMode::dark, QStringLiteral("moon"), QStringLiteral("dark")},
    };
    return cards;
}

const QList<std::optional<quint32>>& colors()
{
    return ThemeMenu::palette();
}

View view(const ThemeProps& theme)
{
    View out;
    // The position in modeCards() is the answer: a dark theme gives 2, and a mode without a card
    // would leave the default of -1.
    const QList<ModeCard>& cards = modeCards();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i].mode == theme.themeMode) {
            out.selectedMode = static_cast<int>(i);
        }
    }
    out.selectedColor = ThemeMenu::chosenIndex(theme.primaryColor);
    out.pureBlack = theme.pureBlack;
    return out;
}

ThemeProps withMode(const ThemeProps& theme, ThemeMode mode)
{
    ThemeProps next = theme;
    next.themeMode = mode;
    return next;
}

ThemeProps withColor(const ThemeProps& theme, const std::optional<quint32>& color)
{
    return ThemeMenu::withColor(theme, color);
}

ThemeProps withPureBlack(const ThemeProps& theme, bool pureBlack)
{
    return ThemeMenu::withPureBlack(theme, pureBlack);
}

}  // namespace ThemeRules
}  // namespace veskar
