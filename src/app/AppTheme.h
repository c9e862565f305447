#pragma once

#include "model/ColorSchemes.h"
#include "model/Enums.h"
#include "model/ThemeProps.h"
#include "widgets/Theme.h"

namespace veskar {

/// The application's theme from the theme settings: the seed is the chosen primary colour,
/// else the system accent colour of the brightness, else light blue; the brightness follows the
/// theme mode (the system's for `system`); pure black applies to the dark form only.
class AppTheme {
public:
    static Theme themeFor(const ThemeProps& props, Brightness systemBrightness, const ColorSchemes& system);
    static QRgb seedFor(const ThemeProps& props, Brightness brightness, const ColorSchemes& system);
    static Brightness brightnessFor(ThemeMode mode, Brightness systemBrightness);
};

}  // namespace veskar
