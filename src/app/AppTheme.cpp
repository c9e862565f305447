/*
 * Works out a theme from the settings and the system's values without keeping any state.
 * Brightness is settled first because it decides which system accent may serve as the seed.
 */
#include "app/AppTheme.h"

namespace veskar {

Brightness AppTheme::brightnessFor(ThemeMode mode, Brightness systemBrightness)
{
    switch (mode) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        break;
    }
    return systemBrightness;
}

QRgb AppTheme::seedFor(const ThemeProps& props, Brightness brightness, const ColorSchemes& system)
{
    if (props.primaryColor)
        return *props.primaryColor;
    const std::optional<QColor>& accent =
        brightness == Brightness::dark ? system.darkColorScheme : system.lightColorScheme;
    // Only the accent of the same brightness counts: in dark, with darkColorScheme empty, the
    // light blue seed is used even if lightColorScheme is set.
    return accent ? accent->rgba() : ColorScheme::lightBlueSeed;
}

Theme AppTheme::themeFor(const ThemeProps& props, Brightness systemBrightness, const ColorSchemes& system)
{
    const Brightness brightness = brightnessFor(props.themeMode, systemBrightness);
    return Theme::make(seedFor(props, brightness, system), brightness, props.pureBlack);
}

}  // namespace veskar
