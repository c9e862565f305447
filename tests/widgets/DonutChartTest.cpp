/*
 * Checks how a donut ring turns two value lists and a progress between them into arcs: displayed
 * values first, then start and sweep angles in radians, then painting. Passing one list twice with
 * progress 1 takes interpolation out, so those tests pin the geometry alone. The last test goes
 * through the widget, whose animation holds the progress its painter uses.
 */
#include "widgets/DonutChart.h"
#include "TestSupport.h"
#include "widgets/ValueAnimation.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace veskar {
namespace {

constexpr double pi = std::numbers::pi;
// The ring of the dashboard's traffic card.
constexpr double kStroke = 10;

// Expected gap in radians for a square box. The diameter is the box less the stroke, so asin takes
// half the stroke over the radius: a box of 100 gives 2 * asin(10 / 90) * 1.2, about 0.267. The
// stroke is written out as 10 here, so a new kStroke needs the same change in both places.
double gapFor(double box)
{
    return 2 * std::asin(10 / (box - 10)) * 1.2;
}

TEST(DonutChartPainter, OneEntryLeavesOneGapCentredAtTwelve)
{
    const QList<DonutChartData> one = {{5, Qt::red}};
    const auto arcs = DonutChartPainter(one, one, 1, kStroke).arcs({100, 100});
    ASSERT_EQ(arcs.size(), 1);
    const double gap = gapFor(100);
    // Twelve o'clock is -pi / 2, with half the gap on each side: the arc runs from about -1.437 to
    // 4.579, half a gap short of 3 * pi / 2.
    EXPECT_NEAR(arcs[0].startAngle, gap / 2 - pi / 2, 1e-9);
    EXPECT_NEAR(arcs[0].sweepAngle, 2 * pi - gap, 1e-9);
}

TEST(DonutChartPainter, DisplayedValuesInterpolateInTheLogDomain)
{
    struct Case {
        QList<double> from, to;
        double progress;
        QList<double> shown;
    };
    // Larger values follow 10 to the interpolated log10, plus 1: halfway between 1000 and 10 the
    // logs 3 and 1 average 2, giving 100 + 1 = 101.
    const Case cases[] = {
        {{1, 1}, {1, 1}, 1, {2, 2}},
        {{1000, 10}, {10, 1000}, 0.5, {101, 101}},
        {{0.05, 0.01}, {0.02, 0.09}, 0.7, {1, 1}},  // all below 0.1: equal arcs
        {{1000}, {10}, 0, {1001}},
    };
    for (const auto& c : cases) {
        QList<DonutChartData> from, to;
        for (double v : c.from)
            from.append({v, Qt::blue});
        for (double v : c.to)
            to.append({v, Qt::green});
        const auto shown = DonutChartPainter(from, to, c.progress, kStroke).displayed();
        ASSERT_EQ(shown.size(), c.shown.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].value, c.shown[i], 1e-6);
            // The new list supplies the colour at every progress, even 0, where the value is still
            // the old one.
            EXPECT_EQ(shown[i].color, QColor(Qt::green));
        }
    }
}

TEST(DonutChartPainter, TwoEqualValuesGiveTwoEqualArcs)
{
    const QList<DonutChartData> data = {{1, Qt::red}, {1, Qt::blue}};
    const auto arcs = DonutChartPainter(data, data, 1, kStroke).arcs({120, 120});
    ASSERT_EQ(arcs.size(), 2);
    const double gap = gapFor(120);
    EXPECT_NEAR(arcs[0].sweepAngle, arcs[1].sweepAngle, 1e-9);
    EXPECT_NEAR(arcs[0].startAngle, gap / 2 - pi / 2, 1e-9);
    EXPECT_NEAR(arcs[1].startAngle, arcs[0].startAngle + arcs[0].sweepAngle + gap, 1e-9);
}

TEST(DonutChartPainter, ZeroEntryOfAChangedListDrawsNothingButKeepsRoomForItsGap)
{
    const QList<DonutChartData> old = {{1, Qt::red}};
    const QList<DonutChartData> now = {{3, Qt::red}, {0, Qt::blue}, {1, Qt::green}};
    const auto arcs = DonutChartPainter(old, now, 0.5, kStroke).arcs({100, 100});
    ASSERT_EQ(arcs.size(), 2);
    const double gap = gapFor(100);
    // Three gaps are taken off for two arcs; the zero entry's gap falls after the last arc,
    // leaving a double gap there.
    EXPECT_NEAR(arcs[0].sweepAngle + arcs[1].sweepAngle, 2 * pi - 3 * gap, 1e-9);
    EXPECT_NEAR(arcs[1].startAngle, arcs[0].startAngle + arcs[0].sweepAngle + gap, 1e-9);
}

TEST(DonutChartPainter, UsesTheShorterSideOfTheBox)
{
    EXPECT_DOUBLE_EQ(DonutChartPainter({}, {}, 0, kStroke).diameter({200, 80}), 70);
    EXPECT_EQ(DonutChartPainter::centre({200, 80}), QPointF(100, 40));
}

TEST(DonutChartPainter, TooSmallABoxDrawsNothingAndNeverNaN)
{
    const QList<DonutChartData> data = {{1, Qt::red}, {2, Qt::blue}};
    // At 10 the diameter is zero, at 19 the asin argument 10 / 9 is out of range, and at 20 two
    // gaps of 3.77 exceed the circle.
    for (double side : {0.0, 5.0, 10.0, 19.0, 20.0}) {
        EXPECT_TRUE(DonutChartPainter(data, data, 1, kStroke).arcs({side, side}).isEmpty()) << side;
    }
    // A ring with more gaps than it has room for: still nothing.
    const QList<DonutChartData> six(6, {1, Qt::red});
    EXPECT_TRUE(DonutChartPainter(six, six, 1, kStroke).arcs({30, 30}).isEmpty());
    EXPECT_EQ(DonutChartPainter(data, data, 1, kStroke).arcs({21, 21}).size(), 2);
    const auto arcs = DonutChartPainter(data, data, 1, kStroke).arcs({40, 40});
    ASSERT_EQ(arcs.size(), 2);
    for (const auto& a : arcs) {
        EXPECT_TRUE(std::isfinite(a.startAngle));
        EXPECT_GT(a.sweepAngle, 0);
    }
    // Painting into a tiny box draws nothing at all.
    QImage image(12, 12, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the alpha check needs this fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    DonutChartPainter(data, data, 1, kStroke).paint(p, image.size());
    p.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST(DonutChartPainter, NothingToShowDrawsNothing)
{
    EXPECT_TRUE(DonutChartPainter({}, {}, 1, kStroke).arcs({100, 100}).isEmpty());
    EXPECT_EQ(DonutChartData({2.5, Qt::red}).toString(), QStringLiteral("DonutChartData{_value: 2.5}"));
}

TEST(DonutChart, NewListAnimatesFromTheShownValues)
{
    DonutChart chart({{1000, Qt::red}, {10, Qt::blue}});
    EXPECT_EQ(chart.painter().diameter({100, 100}), 100 - theme().tokens().sizes.donutStroke);
    chart.setData({{10, Qt::red}, {1000, Qt::blue}});
    EXPECT_TRUE(chart.animation()->isRunning());
    // A running animation could move the progress on, so it is stopped before the halfway point is
    // set by hand.
    chart.animation()->stop();
    chart.animation()->setProgress(0.5);
    const auto shown = chart.painter().displayed();
    EXPECT_NEAR(shown[0].value, 101, 1e-6);
    EXPECT_NEAR(shown[1].value, 101, 1e-6);
}

}  // namespace
}  // namespace veskar
