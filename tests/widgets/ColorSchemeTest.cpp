/*
 * Checks colour derivation from the bottom up: reading and solving hue, chroma and tone, the tones
 * of one palette, and the schemes made from a seed. The table kPurple drives two of the tests. One
 * compares its exact colours for the purple seed, the other uses just its tones and member
 * pointers, which hold for other seeds too. Exact colours are mostly compared as hex strings, so
 * that a failure prints something readable.
 */
#include "widgets/ColorScheme.h"
#include "TestSupport.h"
#include "widgets/Hct.h"
#include "widgets/TonalPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

// Alpha is part of the text, so two colours that differ just in opacity do not compare equal. The
// width of 8 with '0' as fill keeps leading zeros: 0x0A0B0C0D becomes "0A0B0C0D", not "A0B0C0D".
QString hex(const QColor& c)
{
    return QStringLiteral("%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

// Goes through fromRgba because the QColor constructor that takes a QRgb ignores the alpha and
// makes the colour opaque.
QString hex(QRgb c)
{
    return hex(QColor::fromRgba(c));
}

// One row for each role. The pointer to member lets a loop read the same role from whichever
// scheme it holds, as in light.*c.member. Tones run from 0, black, to 100, white.
struct RoleCase {
    const char* role;
    QColor ColorScheme::*member;
    double lightTone, darkTone;
    QRgb light, dark;  // derived for the purple seed 0xFF6750A4
    // Zero means there is no published value to compare with, as in the error rows.
    QRgb publishedLight, publishedDark;  // the published baseline (rounded by hand there)
};

// Every role is one tone of one palette. The derived values were checked against the
// published baseline of the purple seed: they agree within one step per channel (the
// published table was rounded by hand), except the error roles, which the published table
// took from a different red.
const RoleCase kPurple[] = {
    {"primary", &ColorScheme::primary, 40, 80, 0xFF6750A4, 0xFFCFBCFF, 0xFF6750A4, 0xFFD0BCFF},
    {"onPrimary", &ColorScheme::onPrimary, 100, 20, 0xFFFFFFFF, 0xFF381E72, 0xFFFFFFFF, 0xFF381E72},
    {"primaryContainer", &ColorScheme::primaryContainer, 90, 30, 0xFFE9DDFF, 0xFF4F378A, 0xFFEADDFF, 0xFF4F378B},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 10, 90, 0xFF22005D, 0xFFE9DDFF, 0xFF21005D, 0xFFEADDFF},
    {"secondary", &ColorScheme::secondary, 40, 80, 0xFF625B71, 0xFFCBC2DB, 0xFF625B71, 0xFFCCC2DC},
    {"onSecondary", &ColorScheme::onSecondary, 100, 20, 0xFFFFFFFF, 0xFF332D41, 0xFFFFFFFF, 0xFF332D41},
    {"secondaryContainer", &ColorScheme::secondaryContainer, 90, 30, 0xFFE8DEF8, 0xFF4A4458, 0xFFE8DEF8, 0xFF4A4458},
    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, 10, 90, 0xFF1E192B, 0xFFE8DEF8, 0xFF1D192B,
        0xFFE8DEF8},
    {"tertiary", &ColorScheme::tertiary, 40, 80, 0xFF7E5260, 0xFFEFB8C8, 0xFF7D5260, 0xFFEFB8C8},
    {"onTertiary", &ColorScheme::onTertiary, 100, 20, 0xFFFFFFFF, 0xFF4A2532, 0xFFFFFFFF, 0xFF492532},
    {"tertiaryContainer", &ColorScheme::tertiaryContainer, 90, 30, 0xFFFFD9E3, 0xFF633B48, 0xFFFFD8E4, 0xFF633B48},
    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, 10, 90, 0xFF31101D, 0xFFFFD9E3, 0xFF31111D, 0xFFFFD8E4},
    {"error", &ColorScheme::error, 40, 80, 0xFFBA1A1A, 0xFFFFB4AB, 0, 0},
    {"onError", &ColorScheme::onError, 100, 20, 0xFFFFFFFF, 0xFF690005, 0, 0},
    {"errorContainer", &ColorScheme::errorContainer, 90, 30, 0xFFFFDAD6, 0xFF93000A, 0, 0},
    {"onErrorContainer", &ColorScheme::onErrorContainer, 10, 90, 0xFF410002, 0xFFFFDAD6, 0, 0},
    {"surface", &ColorScheme::surface, 99, 10, 0xFFFFFBFF, 0xFF1C1B1E, 0xFFFFFBFE, 0xFF1C1B1F},
    {"onSurface", &ColorScheme::onSurface, 10, 90, 0xFF1C1B1E, 0xFFE6E1E6, 0xFF1C1B1F, 0xFFE6E1E5},
    {"surfaceVariant", &ColorScheme::surfaceVariant, 90, 30, 0xFFE7E0EB, 0xFF49454E, 0xFFE7E0EC, 0xFF49454F},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, 30, 80, 0xFF49454E, 0xFFCAC4CF, 0xFF49454F, 0xFFCAC4D0},
    {"surfaceDim", &ColorScheme::surfaceDim, 87, 6, 0xFFDDD8DD, 0xFF141316, 0, 0},
    {"surfaceBright", &ColorScheme::surfaceBright, 98, 24, 0xFFFDF8FD, 0xFF3A383C, 0, 0},
    {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest, 100, 4, 0xFFFFFFFF, 0xFF0F0E11, 0, 0},
    {"surfaceContainerLow", &ColorScheme::surfaceContainerLow, 96, 10, 0xFFF7F2F7, 0xFF1C1B1E, 0, 0},
    {"surfaceContainer", &ColorScheme::surfaceContainer, 94, 12, 0xFFF2ECF1, 0xFF201F22, 0, 0},
    {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh, 92, 17, 0xFFECE7EB, 0xFF2B292D, 0, 0},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, 90, 22, 0xFFE6E1E6, 0xFF363438, 0, 0},
    {"outline", &ColorScheme::outline, 50, 60, 0xFF7A757F, 0xFF948F99, 0xFF79747E, 0xFF938F99},
    {"outlineVariant", &ColorScheme::outlineVariant, 80, 30, 0xFFCAC4CF, 0xFF49454E, 0xFFCAC4D0, 0xFF49454F},
    {"shadow", &ColorScheme::shadow, 0, 0, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
    {"scrim", &ColorScheme::scrim, 0, 0, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
    {"inverseSurface", &ColorScheme::inverseSurface, 20, 90, 0xFF313033, 0xFFE6E1E6, 0xFF313033, 0xFFE6E1E5},
    {"onInverseSurface", &ColorScheme::onInverseSurface, 95, 20, 0xFFF4EFF4, 0xFF313033, 0xFFF4EFF4, 0xFF313033},
    {"inversePrimary", &ColorScheme::inversePrimary, 80, 40, 0xFFCFBCFF, 0xFF6750A4, 0xFFD0BCFF, 0xFF6750A4},
};

// The largest difference among red, green and blue, with alpha left out. For 0xFFCFBCFF and
// 0xFFD0BCFF red differs by 1 and the others by 0, so the distance is 1.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST(ColorScheme, PurpleSeedGivesTheDerivedRoles)
{
    const ColorScheme light = ColorScheme::fromSeed(0xFF6750A4, Brightness::light);
    const ColorScheme dark = ColorScheme::fromSeed(0xFF6750A4, Brightness::dark);
    for (const auto& c : kPurple) {
        EXPECT_EQ(hex(light.*c.member), hex(c.light)) << "light " << c.role;
        EXPECT_EQ(hex(dark.*c.member), hex(c.dark)) << "dark " << c.role;
        // The light value decides for both brightnesses, so a row must give both published values
        // or neither. These two checks compare table entries with each other, not with the scheme,
        // and so guard the table against a mistyped constant.
        if (c.publishedLight != 0) {
            EXPECT_LE(channelDistance(c.light, c.publishedLight), 1) << "light " << c.role;
            EXPECT_LE(channelDistance(c.dark, c.publishedDark), 1) << "dark " << c.role;
        }
    }
}

// A second seed with a quite different hue, so that values which fit purple by chance do not pass.
// A selection of roles is enough here, since the tone of each role in kPurple is tested for
// several seeds below.
TEST(ColorScheme, LightBlueSeedGivesTheDerivedRoles)
{
    struct Case {
        QColor ColorScheme::*member;
        QRgb light, dark;
    };
    const Case cases[] = {
        {&ColorScheme::primary, 0xFF006493, 0xFF8DCDFF},
        {&ColorScheme::primaryContainer, 0xFFCAE6FF, 0xFF004B70},
        {&ColorScheme::secondary, 0xFF50606E, 0xFFB7C9D9},
        {&ColorScheme::secondaryContainer, 0xFFD3E5F5, 0xFF384956},
        {&ColorScheme::tertiary, 0xFF65587B, 0xFFCFC0E8},
        {&ColorScheme::surface, 0xFFFCFCFF, 0xFF1A1C1E},
        {&ColorScheme::surfaceContainer, 0xFFEDEEF1, 0xFF1E2022},
        {&ColorScheme::onSurfaceVariant, 0xFF41474D, 0xFFC1C7CE},
        {&ColorScheme::outline, 0xFF72787E, 0xFF8B9198},
        {&ColorScheme::inversePrimary, 0xFF8DCDFF, 0xFF006493},
    };
    const ColorScheme light = ColorScheme::fromSeed(ColorScheme::lightBlueSeed, Brightness::light);
    const ColorScheme dark = ColorScheme::fromSeed(ColorScheme::lightBlueSeed, Brightness::dark);
    for (const auto& c : cases) {
        EXPECT_EQ(hex(light.*c.member), hex(c.light));
        EXPECT_EQ(hex(dark.*c.member), hex(c.dark));
    }
}

TEST(ColorScheme, EveryRoleHasItsToneAndItsPaletteHue)
{
    // Independent of the solver: the role's lightness is its tone, and chromatic roles keep
    // the hue of their palette (seed hue; tertiary 60 degrees on).
    for (QRgb seed : {0xFF6750A4u, 0xFF03A9F4u, 0xFFE91E63u, 0xFF4CAF50u}) {
        const double seedHue = Hct::fromArgb(seed).hue();
        for (auto brightness : {Brightness::light, Brightness::dark}) {
            const ColorScheme s = ColorScheme::fromSeed(seed, brightness);
            for (const auto& c : kPurple) {
                // The table's colours belong to the purple seed, but its tones do not depend on
                // the seed: primary has tone 40 in a light scheme and 80 in a dark one for the
                // four seeds here.
                const double tone = brightness == Brightness::light ? c.lightTone : c.darkTone;
                EXPECT_NEAR(Hct::lstarFromArgb((s.*c.member).rgb()), tone, 0.6) << c.role << hex(seed);
            }
            for (auto member : {&ColorScheme::primary, &ColorScheme::primaryContainer, &ColorScheme::secondary}) {
                const double hue = Hct::fromArgb((s.*member).rgb()).hue();
                // The remainder folds the difference into -180 to 180, because hues wrap around.
                // Hues of 359 and 1 differ by 358, which folds to -2 and passes, where a plain
                // subtraction would fail.
                EXPECT_LT(std::abs(std::remainder(hue - seedHue, 360.0)), 3.0) << hex(seed);
            }
            const double tertiaryHue = Hct::fromArgb(s.tertiary.rgb()).hue();
            // The 60 degree turn is taken off before folding. With a seed hue of 350 the tertiary
            // hue is 50, and 50 - 350 - 60 = -360 folds to 0.
            EXPECT_LT(std::abs(std::remainder(tertiaryHue - seedHue - 60.0, 360.0)), 3.0) << hex(seed);
        }
    }
}

TEST(Hct, ReadsHueChromaAndToneOfKnownColours)
{
    struct Case {
        QRgb argb;
        double hue, chroma, tone;
    };
    // Hue and chroma of the sRGB primaries and white under the standard viewing conditions.
    const Case cases[] = {
        {0xFFFF0000, 27.408, 113.358, 53.241},
        {0xFF00FF00, 142.140, 108.410, 87.735},
        {0xFF0000FF, 282.788, 87.231, 32.303},
        {0xFFFFFFFF, 209.492, 2.869, 100.0},
        {0xFF000000, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const Hct h = Hct::fromArgb(c.argb);
        // Hue has no meaning without chroma, so it is not compared for black.
        if (c.chroma > 0) {
            EXPECT_NEAR(h.hue(), c.hue, 0.01) << hex(c.argb);
        }
        EXPECT_NEAR(h.chroma(), c.chroma, 0.01) << hex(c.argb);
        EXPECT_NEAR(h.tone(), c.tone, 0.01) << hex(c.argb);
    }
}

// Steps of 15 give 18 values from 0 to 255 on each channel, both ends included, so 18 * 18 * 18 =
// 5832 colours are tried.
TEST(Hct, RoundTripsEverySampledColour)
{
    // Any sRGB colour solved back from its own hue, chroma and tone is the same colour.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const QRgb argb = qRgb(r, g, b);
                const Hct h = Hct::fromArgb(argb);
                const QRgb back = Hct::solveToArgb(h.hue(), h.chroma(), h.tone());
                // The limit is on the sum over the three channels: one step on two of them passes,
                // one step on all three does not.
                EXPECT_LE(std::abs(qRed(back) - r) + std::abs(qGreen(back) - g) + std::abs(qBlue(back) - b), 2)
                    << hex(argb) << " -> " << hex(back);
            }
}

TEST(Hct, OutOfGamutChromaKeepsHueAndTone)
{
    // A chroma of 200 is far beyond what sRGB can show here; pure blue, at nearly the same hue,
    // reaches about 87 in the table above. The colour must give up chroma rather than hue or tone,
    // and the lower bound of 60 catches a result that falls back towards grey.
    const Hct h = Hct::from(282.0, 200.0, 50.0);
    EXPECT_NEAR(h.hue(), 282.0, 1.0);
    EXPECT_NEAR(h.tone(), 50.0, 0.5);
    EXPECT_LT(h.chroma(), 200.0);
    EXPECT_GT(h.chroma(), 60.0);
}

TEST(TonalPalette, EndsAreBlackAndWhite)
{
    const TonalPalette p(120.0, 40.0);
    EXPECT_EQ(hex(p.tone(0)), QStringLiteral("FF000000"));
    EXPECT_EQ(hex(p.tone(100)), QStringLiteral("FFFFFFFF"));
    // Tone is CIE L*: each tone of the palette has that lightness.
    for (int t = 10; t <= 90; t += 10)
        EXPECT_NEAR(Hct::lstarFromArgb(p.tone(t)), t, 0.5) << t;
}

TEST(ColorScheme, SeedFallsBackFromChosenToSystemToLightBlue)
{
    // The first argument is the chosen seed and wins even when a system seed is present. With
    // neither, the result is the light blue seed.
    EXPECT_EQ(ColorScheme::seedFor(0xFF112233, 0xFF445566), 0xFF112233u);
    EXPECT_EQ(ColorScheme::seedFor(std::nullopt, 0xFF445566), 0xFF445566u);
    EXPECT_EQ(ColorScheme::seedFor(std::nullopt, std::nullopt), 0xFF03A9F4u);
    // Without a dark system scheme the dark scheme comes from light blue, even when a light
    // system scheme exists.
    const ColorSchemes lightOnly{QColor(0xFF6750A4), std::nullopt};
    // The system's light colour must not leak into the dark scheme, so the expected scheme is
    // built from light blue directly.
    EXPECT_EQ(ColorScheme::forSystem(lightOnly, Brightness::dark), ColorScheme::fromSeed(0xFF03A9F4, Brightness::dark));
    EXPECT_EQ(ColorScheme::forSystem(lightOnly, Brightness::light),
        ColorScheme::fromSeed(0xFF6750A4, Brightness::light));
}

TEST(ColorScheme, RepeatedRequestsInAnyOrderGiveEachSeedAndBrightnessItsOwnScheme)
{
    // More seeds than the schemes kept, asked for in one order and again in another, so answers
    // come both from kept schemes and from schemes made anew.
    std::vector<std::pair<QRgb, Brightness>> requests;
    for (int i = 0; i < 12; ++i) {
        // Red is 20 * i, from 0 to 220, so the twelve seeds are distinct. Green stays between 90
        // and 255, and blue is wrapped at 256 to remain a valid channel.
        const QRgb seed = qRgb(20 * i, 255 - 15 * i, (90 * i) % 256);
        requests.emplace_back(seed, Brightness::light);
        requests.emplace_back(seed, Brightness::dark);
    }
    // Filled in the order of the requests, so first[k] is the answer to requests[k]. The checks
    // below rely on that.
    std::vector<ColorScheme> first;
    for (const auto& [seed, brightness] : requests)
        first.push_back(ColorScheme::fromSeed(seed, brightness));
    for (size_t i = 0; i < requests.size(); ++i) {
        // The second round goes 0, 7, 14, 21, 4 and so on, which mixes seeds and brightnesses
        // instead of repeating the first order. An answer kept under the wrong seed or brightness
        // would then show up as a mismatch.
        const size_t k = (i * 7) % requests.size();  // 7 is prime to 24: every request once
        const auto& [seed, brightness] = requests[k];
        const ColorScheme again = ColorScheme::fromSeed(seed, brightness);
        EXPECT_EQ(again, first[k]) << hex(seed);
        EXPECT_EQ(again.brightness, brightness) << hex(seed);
    }
    // Requests come in pairs, light at an even index and dark right after it. So k and k + 1 are
    // one seed in two brightnesses, and k and k + 2 are neighbouring seeds in the same brightness.
    // The inner condition stops the last pair, at k = 22, from reading past the end.
    for (size_t k = 0; k + 1 < requests.size(); k += 2) {
        EXPECT_NE(first[k].surface, first[k + 1].surface) << hex(requests[k].first);
        if (k + 2 < requests.size()) {
            EXPECT_NE(first[k].primary, first[k + 2].primary) << hex(requests[k].first);
        }
    }
}

TEST(ColorScheme, PureBlackBlackensTheSurfaceOnly)
{
    const ColorScheme dark = ColorScheme::fromSeed(0xFF6750A4, Brightness::dark);
    // With false the scheme must come back unchanged, so the call can be made whatever the setting
    // is.
    EXPECT_EQ(dark.toPureBlack(false), dark);
    const ColorScheme black = dark.toPureBlack(true);
    EXPECT_EQ(hex(black.surface), QStringLiteral("FF000000"));
    // HSL lightness runs from 0 to 1, so the container goes darker by five points out of a hundred
    // but does not become black. It therefore still stands out from the black surface.
    EXPECT_NEAR(black.surfaceContainer.toHsl().lightnessF(), dark.surfaceContainer.toHsl().lightnessF() - 0.05, 0.005);
    EXPECT_EQ(black.primary, dark.primary);
    EXPECT_EQ(black.onSurface, dark.onSurface);
}

}  // namespace
}  // namespace veskar
