/*
 * Checks the arithmetic behind route transitions as plain functions of a progress value, with no
 * widget on screen. The first two tests cover weighted tween sequences, which the container
 * transition then builds on for its opacities and colour. The remaining tests cover how an
 * interrupted animation is recognised, where a popup lands and how it enters, and how pages, their
 * edge shadow and sheets move. Most tests run a table of inputs and expected numbers, compared
 * with a small tolerance where easing or division is involved.
 */
#include "widgets/RouteMotion.h"
#include "widgets/TweenSequence.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(TweenSequence, ValuesAlongTheListedAndFlippedOpenOpacity)
{
    // Each segment is a start value, an end value and a weight. The weights here add up to 1, so
    // they are also spans of t: 0 to 0.2 holds 0, 0.2 to 0.4 fades, the rest holds 1. At t = 0.3
    // the fade is (0.3 - 0.2) / 0.2 = 0.5 done. Flipped, the weights run 0.6, 0.2, 0.2, so the
    // same fade spans 0.6 to 0.8 and is half done at 0.7.
    const TweenSequence open({{0, 0, 0.2}, {0, 1, 0.2}, {1, 1, 0.6}});
    const TweenSequence flipped = open.flipped();
    struct Case {
        double t;
        double listed;
        double flipped;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {0.1, 0.0, 0.0},
        {0.2, 0.0, 0.0},
        {0.3, 0.5, 0.0},
        {0.4, 1.0, 0.0},
        {0.6, 1.0, 0.0},
        {0.7, 1.0, 0.5},
        {0.8, 1.0, 1.0},
        {1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(open.valueAt(c.t), c.listed, 1e-9) << "t " << c.t;
        EXPECT_NEAR(flipped.valueAt(c.t), c.flipped, 1e-9) << "flipped, t " << c.t;
    }
    // Flipping keeps the tweens in order and mirrors only the weights.
    ASSERT_EQ(flipped.segments().size(), 3);
    EXPECT_EQ(flipped.segments().at(0), (TweenSegment{0, 0, 0.6}));
    EXPECT_EQ(flipped.segments().at(2), (TweenSegment{1, 1, 0.2}));
    // Flipping twice gives the listed sequence back, so neither direction loses anything.
    EXPECT_EQ(flipped.flipped().segments(), open.segments());
}

TEST(TweenSequence, EmptyAndWeightlessSequencesStayDefined)
{
    // The edges of the input: no segments give 0, a total weight of 0 gives the end value of the
    // segment instead of dividing by zero, and a t outside 0 to 1 is held at the nearer end.
    EXPECT_EQ(TweenSequence({}).valueAt(0.5), 0.0);
    EXPECT_EQ(TweenSequence({{0, 3, 0}}).valueAt(0.5), 3.0);
    EXPECT_EQ(TweenSequence({{0, 1, 1}}).valueAt(-1), 0.0);
    EXPECT_EQ(TweenSequence({{0, 1, 1}}).valueAt(2), 1.0);
}

TEST(RouteMotion, ContainerSequencesByDirectionAndInterruption)
{
    struct Case {
        bool closing;
        bool interrupted;
        double openOpacityAt30;  // listed: halfway through the fade; flipped: still hidden
    };
    const Case cases[] = {
        {false, false, 0.5}, {false, true, 0.5}, {true, false, 0.0},
        {true, true, 0.5},  // a reversed opening turns back along the same path
    };
    for (const Case& c : cases) {
        // Only an uninterrupted closing takes the flipped sequences. Their first segment lasts
        // until 0.6, so at 0.3 the open view still has opacity 0, while the listed order is
        // halfway through its fade.
        const RouteMotion::ContainerSequences s = RouteMotion::containerSequences(c.closing, c.interrupted);
        EXPECT_NEAR(s.openOpacity.valueAt(0.3), c.openOpacityAt30, 1e-9) << c.closing << c.interrupted;
        EXPECT_EQ(s.closedOpacity.valueAt(0.3), 1.0);
        EXPECT_NEAR(s.color.valueAt(0.3), c.openOpacityAt30, 1e-9);
    }
    // The open view shows nothing during the first fifth of an opening.
    EXPECT_EQ(RouteMotion::containerSequences(false, false).openOpacity.valueAt(0.19), 0.0);
    // Closing runs the rectangle along the flipped curve unless interrupted.
    EXPECT_NEAR(RouteMotion::containerProgress(0.3, false, false), RouteMotion::containerProgress(0.3, true, true),
        1e-12);
    // Guards the comparison above: if both directions gave the same progress at 0.3, the flipped
    // curve would go untested.
    EXPECT_GT(
        std::abs(RouteMotion::containerProgress(0.3, true, false) - RouteMotion::containerProgress(0.3, false, false)),
        0.05);
}

TEST(RouteMotion, InterruptedWhenBothLastStatusesAreRunning)
{
    using S = AnimationStatus;
    struct Case {
        S last;
        S previous;
        bool interrupted;
    };
    // Interrupted means that the animation turned round before it settled. Reverse after forward
    // is such a turn; reverse after completed is an ordinary closing, since the opening had
    // reached its end.
    const Case cases[] = {
        {S::reverse, S::forward, true},
        {S::forward, S::reverse, true},
        {S::reverse, S::completed, false},
        {S::forward, S::dismissed, false},
        {S::completed, S::forward, false},
        {S::dismissed, S::reverse, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteMotion::isInterrupted(c.last, c.previous), c.interrupted);
}

TEST(RouteMotion, PopupPlacementKeepsTheMenuInsideTheArea)
{
    struct Case {
        const char* name;
        QPointF target;
        QSizeF menu;
        QPointF expected;
    };
    const QSizeF area(800, 600);
    // The wanted place is x = target + 48 - menu width and y = target + 12, here 400 + 48 - 200 =
    // 248 and 112. It is then limited to leave 16 free at the right and bottom: 800 - 200 - 16 =
    // 584 and 600 - 150 - 16 = 434. The limit at 0 wins over those, which matters for a menu
    // larger than the area, where the upper limit is negative (800 - 900 - 16 = -116).
    const Case cases[] = {
        {"right edge at 48 past the target, top 12 below", {400, 100}, {200, 150}, {248, 112}},
        {"near the left edge: at 0, not cut off", {20, 100}, {200, 150}, {0, 112}},
        {"near the right edge: 16 stay free", {790, 100}, {200, 150}, {584, 112}},
        {"near the bottom: rises so 16 stay free below", {400, 550}, {200, 150}, {248, 434}},
        {"wider than the area: at 0", {400, 100}, {900, 150}, {0, 112}},
        {"taller than the area: at 0", {400, 100}, {200, 700}, {248, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteMotion::popupPosition(c.target, c.menu, area), c.expected) << c.name;
}

TEST(RouteMotion, PopupFrameRunsFromFaintSmallAndLowToItsPlace)
{
    const RouteMotion::PopupFrame start = RouteMotion::popupFrame(0);
    EXPECT_NEAR(start.opacity, 0.1, 1e-9);
    EXPECT_NEAR(start.shiftUp, 10, 1e-9);
    EXPECT_NEAR(start.scale, 0.8, 1e-9);
    const RouteMotion::PopupFrame end = RouteMotion::popupFrame(1);
    EXPECT_NEAR(end.opacity, 1, 1e-9);
    EXPECT_NEAR(end.shiftUp, 0, 1e-9);
    EXPECT_NEAR(end.scale, 1, 1e-9);
}

TEST(RouteMotion, PagesSlideAndTheShadowAppearsAtHalfItsProgress)
{
    EXPECT_NEAR(RouteMotion::pageOffset(0, false), 1, 1e-9);
    EXPECT_NEAR(RouteMotion::pageOffset(1, false), 0, 1e-9);
    EXPECT_NEAR(RouteMotion::pageOffset(1, true), 0, 1e-9);
    // The covered page travels a third as far as the page arriving over it, and to the opposite
    // side of its resting place.
    EXPECT_NEAR(RouteMotion::coveredPageOffset(1, false), -1.0 / 3, 1e-9);
    EXPECT_NEAR(RouteMotion::coveredPageOffset(0, true), 0, 1e-9);
    EXPECT_FALSE(RouteMotion::edgeShadowShown(0));
    EXPECT_TRUE(RouteMotion::edgeShadowShown(1));
    // No gradual fade: the first value that shows it shows it whole.
    double first = 0;
    // Steps through the progress to find where the shadow switches on, to within 0.001. The bounds
    // below are wide on purpose: they place the switch in the first half of the time without
    // fixing the easing curve.
    while (!RouteMotion::edgeShadowShown(first))
        first += 0.001;
    EXPECT_GT(first, 0.05);
    EXPECT_LT(first, 0.5);
}

TEST(RouteMotion, EdgeShadowBandFadesFromTheShadeToTransparent)
{
    EXPECT_EQ(RouteMotion::edgeShadowWidth(400), 12);
    const QList<QColor> colors = RouteMotion::edgeShadowColors(QColor(0x31, 0x30, 0x33));
    const QColor atEdge = RouteMotion::edgeShadowStrip(colors, 0, 12);
    EXPECT_EQ(atEdge.rgb(), QColor(0x31, 0x30, 0x33).rgb());
    // The tolerance of 0.005 is just wider than one step of an 8-bit alpha, 1/255 or about 0.004.
    // Halfway across the 12 pixels the alpha has halved, from 0.06 to 0.03.
    EXPECT_NEAR(atEdge.alphaF(), 0.06, 0.005);
    EXPECT_NEAR(RouteMotion::edgeShadowStrip(colors, 6, 12).alphaF(), 0.03, 0.005);
    EXPECT_LT(RouteMotion::edgeShadowStrip(colors, 11, 12).alphaF(), 0.01);
    EXPECT_EQ(RouteMotion::edgeShadowStrip({}, 0, 12).alpha(), 0);
}

TEST(RouteMotion, SheetsSlideInFromTheirEdges)
{
    // At progress 0 a sheet lies just outside the area, with its near edge on the border; at 1 it
    // is wholly inside, at 800 - 300 = 500 and 600 - 200 = 400.
    EXPECT_NEAR(RouteMotion::sideSheetX(800, 300, 0), 800, 1e-9);
    EXPECT_NEAR(RouteMotion::sideSheetX(800, 300, 1), 500, 1e-9);
    EXPECT_NEAR(RouteMotion::bottomSheetY(600, 200, 0), 600, 1e-9);
    EXPECT_NEAR(RouteMotion::bottomSheetY(600, 200, 1), 400, 1e-9);
    EXPECT_GT(RouteMotion::sideSheetX(800, 300, 0.1), 500);
    EXPECT_LT(RouteMotion::sideSheetX(800, 300, 0.1), 700) << "decelerating: a third of the way in a tenth of the time";
}

}  // namespace
}  // namespace veskar
