/*
 * Checks a grid of spanning cells on two levels. The RenderGrid tests cover the arithmetic alone:
 * spans and heights go in, rectangles come out, and no widget is needed. The Grid tests cover the
 * widget that applies such a layout to its GridItems, along with who owns an item once it is
 * deleted, taken out or given away. They read geometry straight after a change without running the
 * event loop, so a shown grid has to lay itself out within the call.
 */
#include "widgets/Grid.h"
#include "TestSupport.h"
#include "widgets/GridItem.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veskar {
namespace {

// Serves the natural heights from a list. value() gives 0 past its end, so an empty list is fine.
RenderGrid::Result layoutOf(const RenderGrid& grid, const QList<GridParentData>& children, const QList<double>& heights,
    double width)
{
    return grid.layout(
        children, [&](int i, double) { return heights.value(i); }, width);
}

TEST(RenderGrid, PlacesEachChildAtTheLowestLeftMostFreePlace)
{
    struct Case {
        const char* name;
        int columns;
        double mainSpacing, crossSpacing, width;
        // An empty second value means no row count, and the cell takes its natural height. A
        // number makes the height that many column widths plus the gaps between them.
        QList<GridParentData> children;
        QList<double> naturalHeights;
        QList<QRectF> cells;
        double height;
    };
    // In the first case the columns end at 100, 50 and 50 after two cells, so the third cell goes
    // to x 100, y 50. In the square case a column is (430 - 3 * 10) / 4 = 100 wide, and two with
    // their gap make 210 both ways. In the fraction case the columns end at 10.5 and 10; these
    // count as equal, so the left one wins and the cell starts at 10.5.
    const Case cases[] = {
        {"spans 1, 2, 1: the third goes to the lower of two equal places, left-most", 3, 0, 0, 300,
            {{1, {}}, {2, {}}, {1, {}}}, {100, 50, 10},
            {QRectF(0, 0, 100, 100), QRectF(100, 0, 200, 50), QRectF(100, 50, 100, 10)}, 100},
        {"a span wider than the grid spans every column", 2, 0, 0, 200, {{5, {}}}, {40}, {QRectF(0, 0, 200, 40)}, 40},
        {"with equal spacings a 2 x 2 cell is square", 4, 10, 10, 430, {{2, 2}}, {0}, {QRectF(0, 0, 210, 210)}, 210},
        {"row counts and spacing stack below each other", 2, 8, 8, 208, {{1, 1}, {1, 2}, {1, 1}}, {0, 0, 0},
            {QRectF(0, 0, 100, 100), QRectF(108, 0, 100, 208), QRectF(0, 108, 100, 100)}, 208},
        {"a column lower by a fraction of a pixel counts as equal", 2, 0, 0, 200, {{1, {}}, {1, {}}, {1, {}}},
            {10.5, 10, 5}, {QRectF(0, 0, 100, 10.5), QRectF(100, 0, 100, 10), QRectF(0, 10.5, 100, 5)}, 15.5},
        {"the swatch: one tall cell beside two small ones", 2, 0, 0, 72, {{1, 2}, {1, 1}, {1, 1}}, {0, 0, 0},
            {QRectF(0, 0, 36, 72), QRectF(36, 0, 36, 36), QRectF(36, 36, 36, 36)}, 72},
    };
    for (const auto& c : cases) {
        const RenderGrid grid(c.columns, c.mainSpacing, c.crossSpacing);
        const auto r = layoutOf(grid, c.children, c.naturalHeights, c.width);
        EXPECT_EQ(r.cells, c.cells) << c.name;
        EXPECT_DOUBLE_EQ(r.wantedSize.height(), c.height) << c.name;
        EXPECT_FALSE(r.overflow) << c.name;
    }
}

TEST(RenderGrid, EmptyGridWantsNoHeightNotANegativeOne)
{
    const RenderGrid grid(3, 12, 12);
    // With no cells there is no last gap to take off; doing so anyway would give -12.
    const auto r = layoutOf(grid, {}, {}, 300);
    EXPECT_EQ(r.wantedSize, QSizeF(300, 0));
    EXPECT_EQ(r.size, QSizeF(300, 0));
    EXPECT_FALSE(r.overflow);
}

TEST(RenderGrid, RefusesZeroColumnsAndNegativeSpacing)
{
    EXPECT_THROW(RenderGrid(0, 0, 0), std::invalid_argument);
    EXPECT_THROW(RenderGrid(-1, 0, 0), std::invalid_argument);
    EXPECT_THROW(RenderGrid(1, -1, 0), std::invalid_argument);
    RenderGrid grid(2, 0, 0);
    // A refused count leaves the old one in place. The setter returns whether the count changed,
    // so setting 2 again gives false.
    EXPECT_THROW(grid.setCrossAxisCount(0), std::invalid_argument);
    EXPECT_EQ(grid.crossAxisCount(), 2);
    EXPECT_FALSE(grid.setCrossAxisCount(2));
    EXPECT_TRUE(grid.setCrossAxisCount(3));
}

TEST(RenderGrid, ContentTallerThanTheBoxOverflows)
{
    const RenderGrid grid(1, 0, 0);
    // The natural height of 500 is cut to the 200 of the last argument, and overflow reports that
    // the content did not fit.
    const auto r = grid.layout({{1, {}}}, [](int, double) { return 500.0; }, 100, {0, 0}, {100, 200});
    EXPECT_EQ(r.size, QSizeF(100, 200));
    EXPECT_TRUE(r.overflow);
}

TEST(RenderGrid, OriginSearch)
{
    // Takes the bottom edge of each column and a span, and gives the first column and the offset.
    // A span starts below the tallest column it covers: in {0, 50, 0} both places for a span of 2
    // start at 50, so the left one wins. A fourth column at 0 opens a place at column 2.
    EXPECT_EQ(RenderGrid::origin({0, 0, 0}, 2), (RenderGrid::Origin{0, 0}));
    EXPECT_EQ(RenderGrid::origin({50, 0, 0}, 2), (RenderGrid::Origin{1, 0}));
    EXPECT_EQ(RenderGrid::origin({0, 50, 0}, 2), (RenderGrid::Origin{0, 50}));
    EXPECT_EQ(RenderGrid::origin({0, 50, 0, 0}, 2), (RenderGrid::Origin{2, 0}));
    EXPECT_EQ(RenderGrid::origin({10, 9.5, 30}, 1), (RenderGrid::Origin{0, 10}));
}

TEST(Grid, PlacesItsItemsAndFollowsCountChanges)
{
    Grid grid(2, 0, 0);
    auto* a = new QLabel(QStringLiteral("a"));
    auto* b = new QLabel(QStringLiteral("b"));
    grid.addItem(new GridItem(a, 1, 1));
    grid.addItem(new GridItem(b, 1, 1));
    grid.resize(200, 100);
    grid.show();
    // Two columns share 200, so a 1 x 1 cell is 100 square.
    EXPECT_EQ(grid.items()[1]->geometry(), QRect(100, 0, 100, 100));
    EXPECT_EQ(grid.heightForWidth(200), 100);
    grid.items()[0]->setCellCounts(2, 1);
    // The first item now fills both columns, which pushes the second into the next row.
    EXPECT_EQ(grid.items()[1]->geometry(), QRect(0, 100, 100, 100));
    EXPECT_EQ(grid.heightForWidth(200), 200);
    grid.setCrossAxisCount(1);
    // One column is 200 wide. The first item still asks for two columns but gets the one there is,
    // so two squares of 200 stack to 400.
    EXPECT_EQ(grid.heightForWidth(200), 400);
    EXPECT_THROW(grid.setCrossAxisCount(0), std::invalid_argument);

    // The callback gets the item's child and returns the widget to show in its place; it has to
    // put the child into that widget itself. The new item keeps the cell counts.
    GridItem* wrapped = grid.items()[0]->wrap([](QWidget* child) {
        auto* frame = new QWidget;
        child->setParent(frame);
        return frame;
    });
    EXPECT_EQ(wrapped->parentData().crossAxisCellCount, 2);
    EXPECT_EQ(a->parentWidget(), wrapped->child());
    delete wrapped;
}

TEST(Grid, RemovingAnItemByAnyMeansLeavesNothingDangling)
{
    Grid grid(2, 0, 0);
    // Guarded pointers, because one of the items is deleted below.
    QList<QPointer<GridItem>> items;
    for (int i = 0; i < 4; ++i) {
        items.append(new GridItem(new QLabel(QString::number(i)), 1, 1));
        grid.addItem(items.last());
    }
    grid.resize(200, 200);
    grid.show();
    // Attached after the four additions, so only the later changes count.
    QSignalSpy changed(&grid, &Grid::itemsChanged);

    // Deleted by its owner: the grid lets go of it at once.
    delete items[0];
    ASSERT_EQ(grid.count(), 3);
    EXPECT_EQ(grid.itemAt(0), items[1]);
    // The remaining items move up at once: the second item takes the first place.
    EXPECT_EQ(items[1]->geometry(), QRect(0, 0, 100, 100));
    grid.resize(300, 300);  // a new layout touches only live items
    // Three items are left in columns of 150, so the last one starts the second row.
    EXPECT_EQ(items[3]->geometry(), QRect(0, 150, 150, 150));

    // Taken out: the caller owns it again.
    GridItem* taken = grid.takeItem(0);
    ASSERT_EQ(taken, items[1]);
    // Without a parent nothing deletes the item; here it goes back into the grid below.
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(grid.count(), 2);
    // An index past the end gives null and changes nothing.
    EXPECT_EQ(grid.takeItem(5), nullptr);

    // Inserted before the others, then moved to the end.
    grid.insertItem(0, taken);
    EXPECT_EQ(grid.items(), (QList<GridItem*>{taken, items[2], items[3]}));
    // The second index is the place after the move: of three items, the first becomes the last.
    grid.moveItem(0, 2);
    EXPECT_EQ(grid.items(), (QList<GridItem*>{items[2], items[3], taken}));
    EXPECT_EQ(taken->geometry(), QRect(0, 150, 150, 150));

    // Given to another parent by its owner: it leaves this grid.
    QWidget elsewhere;
    items[2]->setParent(&elsewhere);
    EXPECT_EQ(grid.items(), (QList<GridItem*>{items[3], taken}));
    // Deleting, taking, inserting, moving and reparenting make five changes. The lower bound
    // allows for extra signals.
    EXPECT_GE(changed.count(), 5);
}

TEST(Grid, EmptyGridHasNoHeight)
{
    Grid grid(3, 12, 12);
    EXPECT_EQ(grid.heightForWidth(300), 0);
}

}  // namespace
}  // namespace veskar
