/*
 * Checks colour variants, text style copies and text measuring of the widget kit. The colour and
 * style tests compare returned values with inputs that stay as they were. The measuring tests lay
 * out real text, so they compare sizes with one another and use a fixed pixel bound in one place
 * only. Each Measure gets a callable returning a reference to a local Theme, so that Theme has to
 * outlive the Measure.
 */
#include "TestSupport.h"
#include "widgets/ColorExtension.h"
#include "widgets/Measure.h"
#include "widgets/TextStyle.h"
#include "widgets/Theme.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(ColorExtension, OpacityVariantsDarkenAndBlend)
{
    // Alpha 40 is about 0.16, so the 0.8 and 0.6 below show that the alpha is replaced, not
    // multiplied: 0.16 * 0.8 would give 0.13.
    const QColor c(10, 20, 30, 40);
    EXPECT_NEAR(ColorExtension::toLight(c).alphaF(), 0.8, 0.01);
    EXPECT_NEAR(ColorExtension::toLighter(c).alphaF(), 0.6, 0.01);
    EXPECT_NEAR(ColorExtension::toSoft(c).alphaF(), 0.15, 0.01);
    // rgb() reports every colour as opaque, so this compares the three channels and leaves out the
    // alpha.
    EXPECT_EQ(ColorExtension::toLight(c).rgb(), c.rgb());

    const QColor mid = QColor::fromHslF(0.5f, 0.5f, 0.5f, 0.7f);
    const QColor darker = ColorExtension::darken(mid).toHsl();
    // Lightness falls by a fixed 0.05. Scaling by 0.9 would also give 0.45 here, but would leave
    // the near-black colour below at about 0.011 instead of 0.
    EXPECT_NEAR(darker.lightnessF(), 0.45, 0.005);
    EXPECT_NEAR(darker.hslHueF(), 0.5, 0.01);
    EXPECT_NEAR(darker.alphaF(), 0.7, 0.01);
    EXPECT_NEAR(ColorExtension::darken(QColor(3, 3, 3)).lightnessF(), 0.0, 0.001);  // clamped

    // Factor 0 gives the colour back with its own alpha. Factor 1 reaches white for true and black
    // for false; only the channels are compared there.
    EXPECT_EQ(ColorExtension::blendDarken(c, true, 0).rgba(), c.rgba());
    EXPECT_EQ(ColorExtension::blendDarken(c, true, 1).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(ColorExtension::blendDarken(c, false, 1).rgb(), QColor(Qt::black).rgb());
}

TEST(TextStyle, VariantsChangeOnlyWhatTheySay)
{
    const TextStyle plain{14, 400, std::nullopt};
    EXPECT_EQ(plain.toLight(), plain);  // no colour: unchanged
    const TextStyle coloured = plain.withColor(Qt::red);
    EXPECT_NEAR(coloured.toLighter().color->alphaF(), 0.6, 0.01);
    EXPECT_EQ(coloured.toBold().weight, 700);
    EXPECT_EQ(coloured.adjustSize(2).fontSize, 16);
}

TEST(Measure, RowHeightsAreComputedOnceAndCached)
{
    Theme theme = Theme::make(kPurpleSeed, Brightness::light);
    // The lambda captures by reference, so assigning to theme later changes what this same Measure
    // would read.
    Measure measure(1.0, [&theme]() -> const Theme& { return theme; });
    // These first calls fill the cache, so they must come before the theme changes.
    const double bodyMedium = measure.bodyMediumHeight();
    const double bodySmall = measure.bodySmallHeight();
    const double labelSmall = measure.labelSmallHeight();
    EXPECT_GT(bodyMedium, 10);
    EXPECT_LT(labelSmall, bodyMedium);
    // Every style twice as large afterwards: a measurer that measured again would see it.
    TextTheme larger = theme.textTheme();
    for (TextStyle* style : {&larger.bodyMedium, &larger.bodySmall, &larger.labelSmall})
        style->fontSize *= 2;
    theme = theme.withTextTheme(larger);
    Measure fresh(1.0, [&theme]() -> const Theme& { return theme; });
    // Shows that the larger styles do reach a Measure through the callable. Without this the
    // equalities below could hold for the wrong reason.
    ASSERT_GT(fresh.bodyMediumHeight(), bodyMedium * 1.5);
    EXPECT_EQ(measure.bodyMediumHeight(), bodyMedium);
    EXPECT_EQ(measure.bodySmallHeight(), bodySmall);
    EXPECT_EQ(measure.labelSmallHeight(), labelSmall);
}

TEST(Measure, WrapsWithinAWidthAndLimitsLines)
{
    const Theme theme = Theme::make(kPurpleSeed, Brightness::light);
    Measure measure(1.0, [&theme]() -> const Theme& { return theme; });
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    const QSizeF free = measure.computeTextSize(text, theme.textTheme().bodyMedium);
    // A line limit of 0 means no limit. At a third of the free width the text needs at least three
    // lines.
    const QSizeF wrapped = measure.computeTextSize(text, theme.textTheme().bodyMedium, 0, free.width() / 3);
    EXPECT_LE(wrapped.width(), free.width() / 3 + 1);
    EXPECT_GE(wrapped.height(), free.height() * 3);
    const QSizeF two = measure.computeTextSize(text, theme.textTheme().bodyMedium, 2, free.width() / 3);
    EXPECT_NEAR(two.height(), free.height() * 2, 2);
    Measure scaled(2.0, [&theme]() -> const Theme& { return theme; });
    // 1.8 instead of 2 leaves room for glyph widths that do not scale exactly.
    EXPECT_GT(scaled.computeTextSize(text, theme.textTheme().bodyMedium).width(), free.width() * 1.8);
}

}  // namespace
}  // namespace veskar
