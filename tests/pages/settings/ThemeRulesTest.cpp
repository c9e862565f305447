/*
 * Checks the rules behind the theme settings as plain functions: which mode card and colour box a
 * stored theme selects, what the boxes and cards offer, and how one choice turns a theme into the
 * next. Themes come from a small builder and whole results are compared by equality, so a field
 * changed by mistake fails a test too.
 */
#include "pages/settings/ThemeRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

ThemeProps themeOf(std::optional<quint32> color, ThemeMode mode = ThemeMode::light, bool pureBlack = false)
{
    ThemeProps t;
    t.primaryColor = color;
    t.themeMode = mode;
    t.pureBlack = pureBlack;
    return t;
}

TEST(ThemeRulesTest, SelectedBoxesFollowTheStoredTheme)
{
    using V = ThemeRules::View;
    struct Case {
        const char* name;
        ThemeProps theme;
        V view;
    };
    // An expected view reads mode card, colour box, pure black. The third case has dark as card 2,
    // its colour in the last box, 19, and the flag on; -1 means that no box is selected. The alpha
    // byte counts in the match: 0x8003A9F4 shares its RGB part with box 1 but selects nothing.
    const QList<Case> cases{
        {"the defaults: light blue, light", ThemeProps::defaultThemeProps(), V{1, 1, false}},
        {"no colour: the first box", themeOf(std::nullopt, ThemeMode::system), V{0, 0, false}},
        {"a listed colour", themeOf(0xFF34495E, ThemeMode::dark, true), V{2, 19, true}},
        {"a colour no box offers: none selected", themeOf(0xFF123456), V{1, -1, false}},
        {"a listed colour but not opaque: none selected", themeOf(0x8003A9F4), V{1, -1, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThemeRules::view(c.theme), c.view) << c.name;
    }
}

TEST(ThemeRulesTest, TheBoxesOfferTwentyColoursTheFirstNone)
{
    const QList<std::optional<quint32>>& colors = ThemeRules::colors();
    ASSERT_EQ(colors.size(), 20);
    EXPECT_EQ(colors.first(), std::nullopt);
    EXPECT_EQ(colors[1], 0xFF03A9F4u);
    EXPECT_EQ(colors.last(), 0xFF34495Eu);
    QList<ThemeMode> modes;
    for (const ThemeRules::ModeCard& card : ThemeRules::modeCards()) {
        modes.append(card.mode);
    }
    EXPECT_EQ(modes, (QList<ThemeMode>{ThemeMode::system, ThemeMode::light, ThemeMode::dark}));
}

TEST(ThemeRulesTest, EachChoiceChangesOnlyItsField)
{
    const ThemeProps before = themeOf(0xFFE91E63, ThemeMode::dark, true);
    EXPECT_EQ(ThemeRules::withColor(before, std::nullopt), themeOf(std::nullopt, ThemeMode::dark, true));
    EXPECT_EQ(ThemeRules::withMode(before, ThemeMode::system), themeOf(0xFFE91E63, ThemeMode::system, true));
    EXPECT_EQ(ThemeRules::withPureBlack(before, false), themeOf(0xFFE91E63, ThemeMode::dark, false));
}

}  // namespace
}  // namespace veskar
