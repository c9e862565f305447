/*
 * Checks the arithmetic behind an editable card grid through static functions that need no widget:
 * the order after a drag, the offsets of cards of mixed sizes, and the curve of a spring movement.
 * The order and placement tests run tables of cases whose names appear in a failure message.
 */
#include "widgets/EditGridLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veskar {
namespace {

// Both arguments are positions, and the target is the card's index in the finished list: moving 1
// to 3 takes the card out, leaving 0, 2, 3, 4, then puts it back at index 3.
TEST(EditGridLayout, ReorderMovesTheDraggedCardAndShiftsThoseBetween)
{
    const QList<int> order{0, 1, 2, 3, 4};
    struct Case {
        const char* name;
        int from;
        int to;
        QList<int> expected;
    };
    const Case cases[] = {
        {"forward", 1, 3, {0, 2, 3, 1, 4}},
        {"backward", 3, 1, {0, 3, 1, 2, 4}},
        {"to the end", 0, 4, {1, 2, 3, 4, 0}},
        {"to the start", 4, 0, {4, 0, 1, 2, 3}},
        {"its own position changes nothing", 2, 2, order},
        {"out of range changes nothing", 1, 5, order},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditGridLayout::reordered(order, c.from, c.to), c.expected) << c.name;
    // A second move continues from the first one's order.
    EXPECT_EQ(EditGridLayout::reordered(EditGridLayout::reordered(order, 1, 3), 3, 0), (QList<int>{1, 0, 2, 3, 4}));
}

TEST(EditGridLayout, EachCardTakesTheLowestPlaceItFitsLeftMostFirst)
{
    struct Case {
        const char* name;
        QList<QSizeF> sizes;
        QSizeF area;
        double spacing;
        QList<QPointF> expected;
    };
    // Spacing counts between cards, not at the edges: the third card of the two-column case lands
    // at 100 + 16 = 116. In the last case 200.4 + 16 + 200.4 = 416.8 overshoots the area by 0.8
    // and is still accepted.
    const Case cases[] = {
        {"mixed spans fill the gap beside the first card before going below",
            {{200, 100}, {100, 100}, {100, 200}, {200, 100}}, {400, 600}, 0, {{0, 0}, {200, 0}, {300, 0}, {0, 100}}},
        {"two columns with spacing: the shorter column takes the next card", {{200, 100}, {200, 150}, {200, 100}},
            {416, 600}, 16, {{0, 0}, {216, 0}, {0, 116}}},
        {"full-width cards stack", {{416, 50}, {416, 50}}, {416, 600}, 16, {{0, 0}, {0, 66}}},
        {"measured widths a hair too wide still fit", {{200.4, 100}, {200.4, 100}}, {416, 600}, 16,
            {{0, 0}, {216.4, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditGridLayout::place(c.sizes, c.area, c.spacing), c.expected) << c.name;
}

TEST(EditGridLayout, ACardWiderThanTheAreaFitsNowhere)
{
    const QList<QPointF> offsets = EditGridLayout::place({{500, 100}, {100, 100}}, {400, 600}, 0);
    // An infinite y marks a card without a place; it keeps its entry, so offsets still match cards
    // by index.
    EXPECT_TRUE(std::isinf(offsets.at(0).y()));
    EXPECT_EQ(offsets.at(1), QPointF(0, 0)) << "the cards after it still find their place";
}

TEST(EditGridLayout, TheSpringStartsAtRestOvershootsAndSettles)
{
    EXPECT_NEAR(EditGridLayout::spring(0), 0, 1e-12);
    double highest = 0;
    // Repeated adding of 0.01 is inexact and may miss 1.0, so the end value gets its own check
    // below.
    for (double t = 0; t <= 1.0; t += 0.01)
        highest = std::max(highest, EditGridLayout::spring(t));
    EXPECT_GT(highest, 1.05) << "it swings past its place";
    EXPECT_LT(highest, 1.3);
    EXPECT_NEAR(EditGridLayout::spring(1.0), 1, 0.01);
}

}  // namespace
}  // namespace veskar
