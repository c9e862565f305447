/*
 * Checks the opacity and scale curves of the fade transitions, and what becomes of the children in
 * the boxes that play them. The curve test samples the static frame functions and compares them
 * with a Bézier solver written here. The box tests jump an animation to its end instead of
 * waiting, so they do not depend on the clock. A replaced child goes back to its owner through the
 * released signal, and the tests play that owner by deleting it.
 */
#include "widgets/FadeBox.h"
#include "TestSupport.h"
#include "widgets/EntrancePlayer.h"
#include "widgets/FadeScaleBox.h"
#include "widgets/FadeScaleEnterBox.h"
#include "widgets/FadeScaleEnterTransition.h"
#include "widgets/ValueAnimation.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace veskar {
namespace {

// A cubic Bézier easing through (0,0), (x1,y1), (x2,y2), (1,1), solved by bisection: an
// independent reference for the kit's curves.
double bezier(double x1, double y1, double x2, double y2, double x)
{
    // One coordinate of the curve at parameter t. The end points are 0 and 1, so the first term
    // vanishes and the last is t cubed.
    auto at = [](double a, double b, double t) {
        return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
    };
    // x grows with t while x1 and x2 lie in 0..1, so halving the interval closes in on the t that
    // belongs to x. Sixty halvings use up the precision of a double.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (at(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return at(y1, y2, (lo + hi) / 2);
}

// Fast at first: decelerate(0.5) is about 0.84.
double decelerate(double t)
{
    return bezier(0.0, 0.0, 0.2, 1.0, t);
}

// Slow at first: accelerate(0.5) is about 0.32, well apart from the decelerating curve at the same
// point.
double accelerate(double t)
{
    return bezier(0.4, 0.0, 1.0, 1.0, t);
}

TEST(FadeScaleEnterTransition, FramesInsideTheirPhasesFollowTheirCurves)
{
    // Mid-phase values tell the curves apart; at the edges of a phase every curve is 0 or 1.
    struct Case {
        const char* name;
        FadeFrame (*frame)(double);
        double progress;
        FadeFrame expected;
    };
    // A curve takes the progress within its own phase. The old child of a fade-through leaves
    // during 0 to 0.3, so 0.15 is half-way and gives accelerate(0.5). The new one comes in during
    // 0.3 to 1, so 0.65 gives decelerate(0.5). Linear fades also last 0.3: progress 0.1 gives
    // opacity 1/3.
    const Case cases[] = {
        {"enter start", FadeScaleEnterTransition::enter, 0, {0, 0.7}},
        {"enter fades linearly", FadeScaleEnterTransition::enter, 0.15, {0.5, 0.7 + 0.3 * decelerate(0.15)}},
        {"enter grows decelerating", FadeScaleEnterTransition::enter, 0.5, {1, 0.7 + 0.3 * decelerate(0.5)}},
        {"enter end", FadeScaleEnterTransition::enter, 1, {1, 1}},
        {"through: old accelerates out", FadeScaleEnterTransition::fadeThroughOld, 0.15, {1 - accelerate(0.5), 1}},
        {"through: old gone at 30%", FadeScaleEnterTransition::fadeThroughOld, 0.3, {0, 1}},
        {"through: new waits", FadeScaleEnterTransition::fadeThroughNew, 0.2, {0, 0.92}},
        {"through: new decelerates in", FadeScaleEnterTransition::fadeThroughNew, 0.65,
            {decelerate(0.5), 0.92 + 0.08 * decelerate(0.5)}},
        {"scale: new fades linearly", FadeScaleEnterTransition::fadeScaleNew, 0.1,
            {1.0 / 3, 0.8 + 0.2 * decelerate(0.1)}},
        {"scale: new grows decelerating", FadeScaleEnterTransition::fadeScaleNew, 0.6,
            {1, 0.8 + 0.2 * decelerate(0.6)}},
        {"scale: old accelerates out", FadeScaleEnterTransition::fadeScaleOld, 0.5, {1 - accelerate(0.5), 1}},
    };
    for (const auto& c : cases) {
        const FadeFrame f = c.frame(c.progress);
        EXPECT_NEAR(f.opacity, c.expected.opacity, 2e-3) << c.name;
        EXPECT_NEAR(f.scale, c.expected.scale, 2e-3) << c.name;
    }
}

TEST(FadeBox, SameKeyReplacesAtOnceOtherKeyAnimatesAndNoChildIsDeleted)
{
    FadeBox fade(new QLabel(QStringLiteral("a")), QStringLiteral("a"));
    FadeScaleBox fadeScale(new QLabel(QStringLiteral("a")), QStringLiteral("a"));
    // Both boxes go through the same steps by way of their common base.
    for (ChildSwapBox* box : {static_cast<ChildSwapBox*>(&fade), static_cast<ChildSwapBox*>(&fadeScale)}) {
        box->resize(100, 30);
        // isVisible() is true only while the parents are shown too, so the checks on the old child
        // need a shown box.
        box->show();
        QSignalSpy released(box, &ChildSwapBox::released);
        QPointer<QWidget> first = box->child();
        auto* same = new QLabel(QStringLiteral("a2"));
        // The key is unchanged, so the swap is complete when the call returns, with released
        // already emitted.
        box->setChild(same, QStringLiteral("a"));
        EXPECT_EQ(box->child(), same);
        EXPECT_FALSE(box->animation()->isRunning());
        ASSERT_EQ(released.count(), 1);
        ASSERT_FALSE(first.isNull());  // handed back, not deleted
        EXPECT_TRUE(first->isHidden());

        auto* other = new QLabel(QStringLiteral("b"));
        box->setChild(other, QStringLiteral("b"));
        EXPECT_TRUE(box->animation()->isRunning());
        EXPECT_EQ(box->animation()->duration(), theme().tokens().motion.medium);
        EXPECT_EQ(box->child(), other);
        EXPECT_TRUE(same->isVisible());  // the old child fades out meanwhile
        // With a new key the old child is released only when the animation ends, which brings the
        // count to 2.
        box->animation()->jumpToEnd();
        EXPECT_TRUE(same->isHidden());
        EXPECT_EQ(released.count(), 2);
        // A released child is hidden but still parented to the box, so one that its owner leaves
        // alone is deleted with the box.
        EXPECT_EQ(same->parent(), box);
        EXPECT_EQ(other->graphicsEffect(), nullptr);  // nothing stays on the child after the change

        // The owner deletes what was handed back; the box carries on.
        delete same;
        delete first;
        // Both released children are gone by now. This change makes other the leaving child and
        // starts a new animation.
        box->setChild(new QLabel(QStringLiteral("c")), QStringLiteral("c"));
        delete other;  // the leaving child, deleted by its owner half-way
        box->animation()->jumpToEnd();
        // The box has to notice the deletion itself, or finishing the animation would touch a dead
        // widget.
        EXPECT_EQ(box->leavingChild(), nullptr);
    }
}

TEST(FadeScaleEnterBox, PlaysOnceOnFirstShowOnlyAndLeavesNoEffect)
{
    FadeScaleEnterBox box(new QLabel(QStringLiteral("card")));
    EXPECT_FALSE(box.entrance()->hasPlayed());
    box.show();
    // hasPlayed() turns true when the entrance starts, not when it ends: it is still playing on
    // the next line.
    EXPECT_TRUE(box.entrance()->hasPlayed());
    ASSERT_TRUE(box.entrance()->isPlaying());
    box.entrance()->animation()->jumpToEnd();
    EXPECT_EQ(box.graphicsEffect(), nullptr);
    box.hide();
    box.show();
    EXPECT_FALSE(box.entrance()->isPlaying());
    // The played state belongs to each box, so a second one with the same content plays its own
    // entrance.
    FadeScaleEnterBox another(new QLabel(QStringLiteral("card")));
    another.show();
    EXPECT_TRUE(another.entrance()->isPlaying());
}

}  // namespace
}  // namespace veskar
