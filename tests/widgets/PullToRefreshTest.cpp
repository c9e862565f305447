#include "widgets/PullToRefresh.h"
#include "widgets/ScrollColumn.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A column of 300 pixels over content three times as tall, with a refresh counter.
struct PullColumn {
    PullColumn()
    {
        auto* content = new QWidget;
        content->setMinimumHeight(900);
        column = new ScrollColumn(content);
        column->resize(300, 300);
        column->show();
        pull = new PullToRefresh(column, [this] { ++refreshes; });
    }
    ~PullColumn() { delete column; }

    void wheel(int notches, QPoint pixels = {})
    {
        QWheelEvent event(QPointF(150, 150), column->mapToGlobal(QPointF(150, 150)), pixels, QPoint(0, 120 * notches),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(column, &event);
    }

    ScrollColumn* column = nullptr;
    PullToRefresh* pull = nullptr;
    int refreshes = 0;
};

TEST(PullToRefreshTest, TheWheelAtTheTopRefreshesOncePastTheThreshold)
{
    const struct {
        const char* name;
        int scrolledTo;
        QList<int> notches;
        int refreshes;
        bool pulling;
    } cases[] = {
        {"two notches up at the top", 0, {1, 1}, 1, false},
        {"one notch is not enough", 0, {1}, 0, true},
        {"a notch back eases the pull", 0, {1, -1}, 0, false},
        {"scrolling down is no pull", 0, {-1, -1, -1}, 0, false},
        {"not at the top the column scrolls", 500, {1, 1, 1}, 0, false},
    };
    for (const auto& c : cases) {
        PullColumn view;
        view.column->scrollBar()->setValue(c.scrolledTo);
        for (const int notches : c.notches) {
            view.wheel(notches);
        }
        EXPECT_EQ(view.refreshes, c.refreshes) << c.name;
        EXPECT_EQ(view.pull->pull() > 0, c.pulling) << c.name;
        EXPECT_EQ(view.pull->indicator()->isVisible(), c.pulling) << c.name;
    }
}

TEST(PullToRefreshTest, AShortWheelPullSpringsBackWhenTheWheelRests)
{
    PullColumn view;
    view.wheel(1);
    ASSERT_TRUE(view.pull->indicator()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.pull->indicator()->isVisible(); }, 3000));
    EXPECT_EQ(view.pull->pull(), 0);
    EXPECT_EQ(view.refreshes, 0);
}

TEST(PullToRefreshTest, ATouchpadPullsByItsPixels)
{
    PullColumn view;
    view.wheel(0, QPoint(0, 50));
    EXPECT_EQ(view.pull->pull(), 50);
    view.wheel(0, QPoint(0, 40));
    EXPECT_EQ(view.refreshes, 1);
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
        EXPECT_EQ(view.pull->pull(), c.dragged / 2) << c.dragged;
        EXPECT_TRUE(view.pull->indicator()->isVisible()) << c.dragged;
        QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(150, 20 + c.dragged));
        EXPECT_EQ(view.refreshes, c.refreshes) << c.dragged;
        EXPECT_FALSE(view.pull->indicator()->isVisible()) << c.dragged;
    }
}

}  // namespace
}  // namespace veskar
