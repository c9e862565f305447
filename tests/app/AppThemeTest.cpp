/*
 * Checks how a theme's seed colour and brightness are derived from the user's settings, the
 * system's brightness and the system's accent colours. The derivation is called directly with
 * plain values, so no window or application is needed.
 */
#include "app/AppTheme.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(AppThemeTest, SeedAndBrightnessFollowTheSettingsThenTheSystem)
{
    const QColor accentLight(0x11, 0x22, 0x33);
    const QColor accentDark(0x44, 0x55, 0x66);
    const ColorSchemes none;
    const ColorSchemes accents{accentLight, accentDark};
    struct Case {
        const char* name;
        std::optional<quint32> primary;
        ThemeMode mode;
        Brightness system;
        ColorSchemes schemes;
        QRgb seed;
        Brightness brightness;
    };
    // The seed is the chosen colour, else the accent of the resulting brightness, else light blue.
    // With light mode on a dark system, the result is light and the seed is 0x112233, the light
    // accent, so the mode decides both.
    const Case cases[] = {
        {"nothing chosen, no accent: light blue", std::nullopt, ThemeMode::system, Brightness::light, none,
            ColorScheme::lightBlueSeed, Brightness::light},
        {"nothing chosen, dark system, no accent", std::nullopt, ThemeMode::system, Brightness::dark, none,
            ColorScheme::lightBlueSeed, Brightness::dark},
        {"system accent of the light form", std::nullopt, ThemeMode::light, Brightness::dark, accents,
            accentLight.rgba(), Brightness::light},
        {"system accent of the dark form", std::nullopt, ThemeMode::dark, Brightness::light, accents, accentDark.rgba(),
            Brightness::dark},
        {"a chosen colour wins over the accent", 0xFF00897B, ThemeMode::system, Brightness::dark, accents, 0xFF00897B,
            Brightness::dark},
    };
    for (const Case& c : cases) {
        ThemeProps props;
        props.primaryColor = c.primary;
        props.themeMode = c.mode;
        const Theme theme = AppTheme::themeFor(props, c.system, c.schemes);
        EXPECT_EQ(theme.seed(), c.seed) << c.name;
        EXPECT_EQ(theme.brightness(), c.brightness) << c.name;
    }
}

TEST(AppThemeTest, PureBlackOnlyDarkensTheDarkForm)
{
    ThemeProps props;
    props.pureBlack = true;
    props.themeMode = ThemeMode::dark;
    EXPECT_TRUE(AppTheme::themeFor(props, Brightness::light, {}).pureBlack());
    props.themeMode = ThemeMode::light;
    // The light form on a dark system has to equal the plain light scheme. The seed is light blue
    // because neither a colour nor an accent is given.
    EXPECT_EQ(AppTheme::themeFor(props, Brightness::dark, {}).colorScheme(),
        Theme::make(ColorScheme::lightBlueSeed, Brightness::light).colorScheme());
}

}  // namespace
}  // namespace veskar
