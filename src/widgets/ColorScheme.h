#pragma once

#include "model/ColorSchemes.h"
#include "model/Enums.h"

#include <QColor>
#include <QRgb>

#include <optional>

namespace veskar {

/// The Material 3 colour roles of one brightness, generated from a seed colour: five tonal
/// palettes (primary, secondary, tertiary, neutral, neutral variant) taken from the seed's
/// hue and chroma, plus the fixed error palette, each role a fixed tone of one palette.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary;

    /// The light-blue seed used when neither a chosen colour nor a system colour exists.
    static constexpr QRgb lightBlueSeed = 0xFF03A9F4;

    static ColorScheme fromSeed(QRgb seed, Brightness brightness);

    /// The seed of the application's schemes: the chosen primary colour, else the primary
    /// colour of the system's scheme of that brightness, else light blue.
    static QRgb seedFor(std::optional<QRgb> primaryColor, std::optional<QRgb> systemPrimary);

    /// A scheme that follows the system's accent schemes (either may be absent): generated
    /// from the primary colour of the system scheme of the brightness, or from light blue.
    static ColorScheme forSystem(const ColorSchemes& system, Brightness brightness);
    /// The seed forSystem generates from.
    static QRgb systemSeed(const ColorSchemes& system, Brightness brightness);

    /// With the flag on: the surface black and the surface container darkened by 0.05 HSL
    /// lightness; with it off the scheme unchanged.
    ColorScheme toPureBlack(bool pureBlack) const;

    bool isDark() const { return brightness == Brightness::dark; }
    bool operator==(const ColorScheme&) const = default;
};

}  // namespace veskar
