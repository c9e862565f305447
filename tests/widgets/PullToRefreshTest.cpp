/*
 * Drives a pull-to-refresh helper on a scrolling column with simulated wheel, touchpad, keyboard
 * and mouse input, and counts how often its callback runs. In the wheel tests the events go
 * straight to the column and add up to one gesture; handling the waiting events ends it, so the
 * refresh count is final only after that rest. Pull distance and indicator are checked along the
 * way as the visible state of a gesture. The key and drag tests wait for no rest: they expect the
 * result as soon as the key press or the button release has been delivered.
 */
#include "widgets/PullToRefresh.h"
#include "widgets/ScrollColumn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// A column of 300 pixels over content three times as tall (or shorter than the column), with a
// refresh counter. The wheel rests as soon as the events waiting are handled.
struct PullColumn {
    explicit PullColumn(int contentHeight = 900)
    {
        auto* content = new QWidget;
        content->setMinimumHeight(contentHeight);
        column = new ScrollColumn(content);
        column->resize(300, 300);
        column->show();
        // The callback captures this, so the struct has to stay where it was built: a copy would
        // leave the counting with the original and delete the column twice.
        pull = new PullToRefresh(column, [this] { ++refreshes; });
        pull->setRestDelay(0ms);
    }
    ~PullColumn() { delete column; }

    // Sends one wheel event. A mouse notch is 120 units of angle, positive for up; a touchpad
    // passes its distance in pixels with zero notches. The event carries no scroll phase, so it
    // does not say itself where a gesture ends.
    void wheel(int notches, QPoint pixels = {})
    {
        QWheelEvent event(QPointF(150, 150), column->mapToGlobal(QPointF(150, 150)), pixels, QPoint(0, 120 * notches),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once without running the event loop, so notches sent in a row stay
        // in one gesture until rest().
        QApplication::sendEvent(column, &event);
    }
    // Lets the wheel rest: the gesture under way ends.
    void rest() { QCoreApplication::processEvents(); }

    ScrollColumn* column = nullptr;
    PullToRefresh* pull = nullptr;
    int refreshes = 0;
};

TEST(PullToRefreshTest, AWheelGestureRefreshesAtMostOnceWhenItRestsPastTheThresholdAtTheTop)
{
    // At 40 pixels a notch, two notches make 80 and stay under the threshold, three make 120 and
    // pass it. The notches 1, 1, 1, -1, -1 peak at 120 but rest at 40, so the pull at rest
    // decides, not its peak. From 80 pixels down, the first notches are spent on scrolling, and
    // the rest of that gesture must not turn into a pull.
    const struct {
        const char* name;
        int contentHeight;
        int scrolledTo;
        // The notches of each gesture; the wheel rests after each.
        QList<QList<int>> gestures;
        int refreshes;
    } cases[] = {
        {"three notches up at the top", 900, 0, {{1, 1, 1}}, 1},
        {"ten notches in one gesture", 900, 0, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, 1},
        {"two gestures refresh twice", 900, 0, {{1, 1, 1}, {1, 1, 1}}, 2},
        {"one notch is not enough", 900, 0, {{1}}, 0},
        {"two notches are not enough", 900, 0, {{1, 1}}, 0},
        {"a notch back eases the pull", 900, 0, {{1, -1}}, 0},
        {"pulled past and eased back under", 900, 0, {{1, 1, 1, -1, -1}}, 0},
        {"scrolling down is no pull", 900, 0, {{-1, -1, -1}}, 0},
        {"not at the top the column scrolls", 900, 500, {{1, 1, 1}}, 0},
        {"a gesture that scrolls up to the top does not pull", 900, 80, {{1, 1, 1, 1, 1, 1, 1, 1}}, 0},
        {"a short list, two notches", 100, 0, {{1, 1}}, 0},
        {"a short list, three notches", 100, 0, {{1, 1, 1}}, 1},
        {"a short list, ten notches", 100, 0, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, 1},
    };
    for (const auto& c : cases) {
        PullColumn view(c.contentHeight);
        if (c.scrolledTo > 0) {
            view.column->scrollBar()->setValue(c.scrolledTo);
        }
        for (const QList<int>& gesture : c.gestures) {
            // Taken anew for each gesture, because in the case with two gestures the second starts
            // with one refresh already counted.
            const int before = view.refreshes;
            for (const int notches : gesture) {
                view.wheel(notches);
            }
            EXPECT_EQ(view.refreshes, before) << c.name << ": nothing before the wheel rests";
            view.rest();
            EXPECT_EQ(view.pull->pull(), 0) << c.name;
            EXPECT_FALSE(view.pull->indicator()->isVisible()) << c.name;
        }
        EXPECT_EQ(view.refreshes, c.refreshes) << c.name;
    }
}

TEST(PullToRefreshTest, TheIndicatorFollowsAPullUntilTheWheelRests)
{
    PullColumn view;
    view.wheel(1);
    EXPECT_EQ(view.pull->pull(), 40);
    EXPECT_TRUE(view.pull->indicator()->isVisible());
    view.rest();
    EXPECT_EQ(view.pull->pull(), 0);
    EXPECT_FALSE(view.pull->indicator()->isVisible());
    EXPECT_EQ(view.refreshes, 0);
}

TEST(PullToRefreshTest, ATouchpadPullsByItsPixels)
{
    PullColumn view;
    view.wheel(0, QPoint(0, 50));
    EXPECT_EQ(view.pull->pull(), 50);
    // The two events add up to 90 pixels, which is enough, yet nothing runs before the rest.
    view.wheel(0, QPoint(0, 40));
    EXPECT_EQ(view.refreshes, 0);
    view.rest();
    EXPECT_EQ(view.refreshes, 1);
}

TEST(PullToRefreshTest, F5AndCtrlRRefreshTheVisibleListOnce)
{
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        PullColumn view;
        view.column->activateWindow();
        // Shortcuts work in the active window, so the key must not be sent before activation has
        // come through.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.column));
        QTest::keySequence(view.column, key);
        EXPECT_EQ(view.refreshes, 1) << key.toString().toStdString();
    }
}

TEST(PullToRefreshTest, TheRefreshKeyGoesToTheListHoldingTheFocus)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    int refreshes[2] = {0, 0};
    ScrollColumn* columns[2];
    QLineEdit* fields[2];
    for (int i = 0; i < 2; ++i) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        fields[i] = new QLineEdit;
        column->addWidget(fields[i]);
        columns[i] = new ScrollColumn(content);
        row->addWidget(columns[i]);
        // The index is captured by value, so each callback keeps its own slot after the loop has
        // moved on.
        new PullToRefresh(columns[i], [&refreshes, i] { ++refreshes[i]; });
    }
    window.resize(600, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Both columns are visible in one window and answer to the same key, so the focus inside a
    // column's content has to pick the list. Trying the second and then the first shows that the
    // order of creation does not decide.
    fields[1]->setFocus();
    QTest::keyClick(fields[1], Qt::Key_F5);
    EXPECT_EQ(refreshes[0], 0);
    EXPECT_EQ(refreshes[1], 1);
    fields[0]->setFocus();
    QTest::keyClick(fields[0], Qt::Key_F5);
    EXPECT_EQ(refreshes[0], 1);
    EXPECT_EQ(refreshes[1], 1);
}

TEST(PullToRefreshTest, DraggingTheContentDownRefreshesWhenReleasedPastTheThreshold)
{
    const struct {
        int dragged;
        int refreshes;
    } cases[] = {{100, 0}, {200, 1}};
    for (const auto& c : cases) {
        PullColumn view;
        QWidget* content = view.column->content();
        QTest::mousePress(content, Qt::LeftButton, {}, QPoint(150, 20));
        QTest::mouseMove(content, QPoint(150, 20 + c.dragged / 2));
        QTest::mouseMove(content, QPoint(150, 20 + c.dragged));
        // The pull is half the pointer's way: a drag of 100 pulls 50 and does not refresh, one of
        // 200 pulls 100 and does.
        EXPECT_EQ(view.pull->pull(), c.dragged / 2) << c.dragged;
        EXPECT_TRUE(view.pull->indicator()->isVisible()) << c.dragged;
        QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(150, 20 + c.dragged));
        EXPECT_EQ(view.refreshes, c.refreshes) << c.dragged;
        EXPECT_FALSE(view.pull->indicator()->isVisible()) << c.dragged;
    }
}

}  // namespace
}  // namespace veskar
