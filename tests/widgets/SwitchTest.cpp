/*
 * Renders the switch and the radio into images and checks their pixels against the sizes and
 * colours of the current theme. Shapes are measured without a window background, so alpha alone
 * tells the widget from the empty area around it. Colours are compared with a small tolerance. The
 * switch's signals and its animation are driven through its own methods and through simulated
 * clicks.
 */
#include "widgets/Switch.h"
#include "TestSupport.h"
#include "widgets/Radio.h"
#include "widgets/ValueAnimation.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The box of every pixel the switch covers (it is drawn on transparency).
QRect drawnTrack(Switch& s)
{
    const QImage image = picture(s, false);
    // Starts null, and united() with a null rectangle returns the other one, so the first opaque
    // pixel sets the box. A picture with no such pixel gives a null box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 128)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(Switch, TrackKeepsOneSizeAndTheThumbAnEvenInsetInEveryState)
{
    const auto& sizes = theme().tokens().sizes;
    Switch off(false);
    Switch on(true);
    const QRect offTrack = drawnTrack(off);
    const QRect onTrack = drawnTrack(on);
    EXPECT_EQ(offTrack.size(), sizes.switchTrack);
    EXPECT_EQ(onTrack, offTrack);
    EXPECT_EQ(QRectF(offTrack), on.trackRect());

    // The thumb: its extent along the track's middle row and down its own middle column,
    // away from the border.
    const int border = sizes.switchBorder + 1;
    // Scans the middle row first, then the column half-way between the ends found there, so the
    // thumb is measured wherever it stands.
    const auto thumb = [border](Switch& s, const QColor& thumbColour) {
        const QImage image = picture(s, false);
        const QRect inner = s.trackRect().toRect().adjusted(border, border, -border, -border);
        const auto matches = [&](int x, int y) {
            return colourDistance(image.pixelColor(x, y), thumbColour) <= 16;
        };
        const int row = inner.center().y();
        // -1 means no matching pixel yet: the first match sets left, and each match moves right.
        int left = -1, right = -1;
        for (int x = inner.left(); x <= inner.right(); ++x) {
            if (matches(x, row)) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        const int column = (left + right) / 2;
        int top = -1, bottom = -1;
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            if (matches(column, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        // QRect takes both corners as inclusive, which fits the first and last matching pixels. A
        // thumb that was not found gives a null rectangle for the ASSERTs below.
        return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    };
    const ColorScheme& s = theme().colorScheme();
    const QRect offThumb = thumb(off, s.outline);
    const QRect onThumb = thumb(on, s.onPrimary);
    ASSERT_FALSE(offThumb.isNull());
    ASSERT_FALSE(onThumb.isNull());
    // The off thumb is measured from the left end and the on thumb from the right. right() and
    // bottom() are the last pixels inside, so these differences need no correction by one.
    const int offInset = offThumb.left() - offTrack.left();
    const int onInset = onTrack.right() - onThumb.right();
    EXPECT_NEAR(offThumb.top() - offTrack.top(), offTrack.bottom() - offThumb.bottom(), 1);
    EXPECT_NEAR(onThumb.top() - onTrack.top(), onTrack.bottom() - onThumb.bottom(), 1);
    // Half the height left over is the inset: a track of 32 with a thumb of 16 would give 8.
    EXPECT_NEAR(offInset, (sizes.switchTrack.height() - sizes.switchThumbOff) / 2, 1);
    EXPECT_NEAR(onInset, (sizes.switchTrack.height() - sizes.switchThumbOn) / 2, 1);
}

TEST(Switch, EveryDifferenceIsDrawnAtOneAnimatedProgress)
{
    Switch s(false);
    s.show();
    const QImage offPicture = picture(s);
    QTest::mouseClick(&s, Qt::LeftButton);
    EXPECT_TRUE(s.isChecked());
    ASSERT_TRUE(s.animation()->isRunning());
    // Stopped first, so that the running animation cannot move the progress away from 0.5 before
    // the picture is taken.
    s.animation()->stop();
    s.animation()->setProgress(0.5);
    const QImage halfway = picture(s);
    // Half-way the track's fill lies between the off and the on colours.
    const ColorScheme& c = theme().colorScheme();
    const QPoint fillPoint(s.width() / 2, s.trackRect().top() + 3);
    const QColor mid = halfway.pixelColor(fillPoint);
    for (auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
        const int a = (c.surfaceContainerHighest.*channel)(), b = (c.primary.*channel)();
        // The two colours may lie either way round in a channel, hence min and max. With 230 and
        // 100, values from 98 to 232 pass.
        EXPECT_GE((mid.*channel)(), std::min(a, b) - 2);
        EXPECT_LE((mid.*channel)(), std::max(a, b) + 2);
    }
    // The range above also admits both end colours, so these two checks make sure the fill has
    // left each of them.
    EXPECT_GT(colourDistance(mid, c.primary), 8);
    EXPECT_GT(colourDistance(mid, offPicture.pixelColor(fillPoint)), 8);
    EXPECT_EQ(s.size(), Switch(true).size());
}

TEST(Switch, ClickedReportsTheUsersToggleOnlyToggledEveryChange)
{
    Switch s(false);
    QSignalSpy clicked(&s, &Switch::clicked);
    QSignalSpy toggled(&s, &Switch::toggled);
    s.setChecked(true);  // a value changed elsewhere
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_DOUBLE_EQ(s.progress(), 1);  // hidden: no animation to wait for
    QTest::mouseClick(&s, Qt::LeftButton);
    // An ASSERT, because first() below needs a recorded signal.
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the new value: the switch was on, so the click reports false.
    EXPECT_FALSE(clicked.first().first().toBool());
}

TEST(Radio, KeepsItsBoxAndShowsTheChoiceItIsGiven)
{
    Radio radio(false);
    EXPECT_EQ(radio.size(), QSize(theme().tokens().sizes.radioBox, theme().tokens().sizes.radioBox));
    // Taken before the selection changes; the image keeps the unselected look for the comparison
    // below.
    const QImage before = picture(radio, false);
    radio.setSelected(true);
    const QPoint centre(radio.width() / 2, radio.height() / 2);
    EXPECT_EQ(before.pixelColor(centre).alpha(), 0);
    EXPECT_LE(colourDistance(picture(radio, false).pixelColor(centre), theme().colorScheme().primary), 8);
}

}  // namespace
}  // namespace veskar
