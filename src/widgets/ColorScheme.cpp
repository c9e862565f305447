/*
 * Turns a seed colour and a brightness into a full set of colour roles. The seed is settled first,
 * by seedFor or systemSeed; fromSeed then looks in a small cache shared by the whole program, and
 * on a miss colorSchemeGenerate builds tonal palettes and picks one tone for each role. Schemes
 * are handed out as copies, so toPureBlack and callers can change theirs without touching the
 * cache.
 */
#include "widgets/ColorScheme.h"

#include "widgets/ColorExtension.h"
#include "widgets/Hct.h"
#include "widgets/TonalPalette.h"

#include <QMutex>

#include <algorithm>
#include <array>

namespace veskar {

namespace {

ColorScheme colorSchemeGenerate(QRgb seed, Brightness brightness)
{
    const Hct hct = Hct::fromArgb(seed);
    const double hue = hct.hue();
    // The primary palette keeps the seed's chroma but never falls below a clearly coloured
    // level, so a greyish seed still gives a coloured accent.
    const TonalPalette p(hue, std::max(48.0, hct.chroma()));
    // From here on the chromas are fixed, so the seed's own chroma reaches the primary palette
    // alone: a vivid and a dull seed of one hue share their secondary, tertiary and neutral
    // colours.
    const TonalPalette s(hue, 16.0);
    const TonalPalette t(hue + 60.0, 24.0);
    const TonalPalette n(hue, 4.0);
    const TonalPalette nv(hue, 8.0);
    const TonalPalette e(25.0, 84.0);
    auto c = [](const TonalPalette& palette, double tone) {
        return QColor::fromRgb(palette.tone(tone));
    };

    ColorScheme r;
    r.brightness = brightness;
    const bool dark = brightness == Brightness::dark;
    // Accent roles: the colour, the content on it, the container, the content on the container.
    const double accent = dark ? 80 : 40, onAccent = dark ? 20 : 100;
    // Each content tone stays at least 60 from the colour under it: 40 with 100 and 90 with 10
    // when light, 80 with 20 and 30 with 90 when dark. Moving one tone of a pair means checking
    // the other, or text on it loses contrast.
    const double container = dark ? 30 : 90, onContainer = dark ? 90 : 10;
    r.primary = c(p, accent);
    r.onPrimary = c(p, onAccent);
    r.primaryContainer = c(p, container);
    r.onPrimaryContainer = c(p, onContainer);
    r.secondary = c(s, accent);
    r.onSecondary = c(s, onAccent);
    r.secondaryContainer = c(s, container);
    r.onSecondaryContainer = c(s, onContainer);
    r.tertiary = c(t, accent);
    r.onTertiary = c(t, onAccent);
    r.tertiaryContainer = c(t, container);
    r.onTertiaryContainer = c(t, onContainer);
    r.error = c(e, accent);
    r.onError = c(e, onAccent);
    r.errorContainer = c(e, container);
    r.onErrorContainer = c(e, onContainer);
    r.surface = c(n, dark ? 10 : 99);
    r.onSurface = c(n, dark ? 90 : 10);
    r.surfaceVariant = c(nv, dark ? 30 : 90);
    r.onSurfaceVariant = c(nv, dark ? 80 : 30);
    r.surfaceDim = c(n, dark ? 6 : 87);
    r.surfaceBright = c(n, dark ? 24 : 98);
    // From lowest to highest the containers move away from the page: darker step by step in a
    // light scheme (100 down to 90), lighter in a dark one (4 up to 22).
    r.surfaceContainerLowest = c(n, dark ? 4 : 100);
    r.surfaceContainerLow = c(n, dark ? 10 : 96);
    r.surfaceContainer = c(n, dark ? 12 : 94);
    r.surfaceContainerHigh = c(n, dark ? 17 : 92);
    r.surfaceContainerHighest = c(n, dark ? 22 : 90);
    r.outline = c(nv, dark ? 60 : 50);
    r.outlineVariant = c(nv, dark ? 30 : 80);
    r.shadow = c(n, 0);
    r.scrim = c(n, 0);
    r.inverseSurface = c(n, dark ? 90 : 20);
    r.onInverseSurface = c(n, dark ? 20 : 95);
    // Shown on the inverse surface, this takes the accent tone of the opposite brightness: 40 in a
    // dark scheme, 80 in a light one.
    r.inversePrimary = c(p, dark ? 40 : 80);
    return r;
}

/// The last schemes made. The first window asks for the same seed and brightness several
/// times, and each scheme solves some sixty colours; a few slots cover that and a user trying
/// colours out, without growing.
class ColorSchemeRecent {
public:
    ColorScheme get(QRgb seed, Brightness brightness)
    {
        // The lock is held while a missing scheme is generated, so two threads asking for the same
        // one make it once; the second waits and then finds it.
        QMutexLocker lock(&m_mutex);
        for (const Slot& slot : m_slots) {
            if (slot.filled && slot.seed == seed && slot.brightness == brightness)
                return slot.scheme;
        }
        Slot& slot = m_slots[m_next];
        // The slots are refilled in turn: after slot 7 comes slot 0, so a ninth scheme replaces
        // the one made first. A hit does not move the turn, so a scheme in steady use is replaced
        // as well and simply made again.
        m_next = (m_next + 1) % m_slots.size();
        slot = Slot{true, seed, brightness, colorSchemeGenerate(seed, brightness)};
        return slot.scheme;
    }

private:
    struct Slot {
        // Tells an unused slot from a real entry; without it a request for seed 0 in light would
        // match the empty defaults.
        bool filled = false;
        QRgb seed = 0;
        Brightness brightness = Brightness::light;
        ColorScheme scheme;
    };
    QMutex m_mutex;
    std::array<Slot, 8> m_slots;
    size_t m_next = 0;
};

}  // namespace

ColorScheme ColorScheme::fromSeed(QRgb seed, Brightness brightness)
{
    // Created on the first call, which C++ makes safe across threads, and kept until the program
    // ends.
    static ColorSchemeRecent recent;
    return recent.get(seed, brightness);
}

QRgb ColorScheme::seedFor(std::optional<QRgb> primaryColor, std::optional<QRgb> systemPrimary)
{
    if (primaryColor)
        return *primaryColor;
    if (systemPrimary)
        return *systemPrimary;
    return lightBlueSeed;
}

QRgb ColorScheme::systemSeed(const ColorSchemes& system, Brightness brightness)
{
    const auto& primary = brightness == Brightness::dark ? system.darkColorScheme : system.lightColorScheme;
    // Passing no chosen colour leaves the last two steps of seedFor: the system's primary, then
    // light blue.
    return seedFor(std::nullopt, primary ? std::optional<QRgb>(primary->rgba()) : std::nullopt);
}

ColorScheme ColorScheme::forSystem(const ColorSchemes& system, Brightness brightness)
{
    return fromSeed(systemSeed(system, brightness), brightness);
}

// The brightness is not looked at, so deciding when black suits is up to the caller. The other
// surface roles, surfaceDim and the remaining containers among them, keep their tones.
ColorScheme ColorScheme::toPureBlack(bool pureBlack) const
{
    if (!pureBlack)
        return *this;
    ColorScheme r = *this;
    r.surface = QColor(Qt::black);
    r.surfaceContainer = ColorExtension::darken(surfaceContainer);
    return r;
}

}  // namespace veskar
