/*
 * Presses and drags the edges of a frameless window and checks which grip is hit, what the system
 * is asked for and how the geometry changes. A fixture builds the shown window and records the
 * edges passed to its callback, whose answer decides whether the system takes over the resize or
 * the drag is handled in the window. The parameterised tests run one table of edges and corners
 * through both answers. Two further tests cover the minimum size and the states in which the grips
 * are hidden.
 */
#include "shell/WindowResizeEdges.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A frameless window with content that fills it, as the application's.
struct ResizeFixture {
    // The flag is what the callback returns: true means the system has taken the resize, false
    // leaves it to the mouse moves that follow.
    explicit ResizeFixture(bool systemResizes)
    {
        window.setWindowFlag(Qt::FramelessWindowHint, true);
        window.setMinimumSize(380, 500);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(QStringLiteral("content")));
        edges = new WindowResizeEdges(&window, [this, systemResizes](Qt::Edges e) {
            asked.append(e);
            return systemResizes;
        });
        window.setGeometry(100, 100, 900, 600);
        window.show();
        // A child that arrives later stays below the grips.
        window.layout()->addWidget(new QLabel(QStringLiteral("later")));
        // Lets the pending show and layout events run, so the grips and both labels have their
        // places before a test looks up a child by position.
        QCoreApplication::processEvents();
    }

    QWidget window;
    WindowResizeEdges* edges;
    QList<Qt::Edges> asked;
};

// The window starts at (100, 100), so its right edge is at 1000 and its bottom edge at 700.
// Dragging the left edge by 50 gives x = 150 and width 850, which leaves the right edge at 1000.
struct EdgeCase {
    const char* name;
    Qt::Edges edges;
    QPoint at;  // where in the 900 x 600 window the press lands
    Qt::CursorShape cursor;
    QRect draggedBy50;  // the geometry after a drag of (50, 50) without the system's help
};

class WindowResizeEdgesTest : public ::testing::TestWithParam<EdgeCase> { };

TEST_P(WindowResizeEdgesTest, APressOnTheEdgeStartsTheSystemsResize)
{
    ResizeFixture f(true);
    const EdgeCase& c = GetParam();
    // Finds the topmost child at the point; getting the grip rather than a label shows that the
    // grips lie above the content.
    QWidget* hit = f.window.childAt(c.at);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, f.edges->grip(c.edges));
    EXPECT_EQ(hit->cursor().shape(), c.cursor);
    QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(&f.window, c.at));
    EXPECT_EQ(f.asked, QList<Qt::Edges>{c.edges});
}

TEST_P(WindowResizeEdgesTest, WithoutTheSystemADragResizes)
{
    ResizeFixture f(false);
    const EdgeCase& c = GetParam();
    QWidget* hit = f.window.childAt(c.at);
    ASSERT_NE(hit, nullptr);
    // Mouse events take positions in the grip's own coordinates, while the table gives them in the
    // window's.
    const QPoint local = hit->mapFrom(&f.window, c.at);
    QTest::mousePress(hit, Qt::LeftButton, {}, local);
    QTest::mouseMove(hit, local + QPoint(50, 50));
    QTest::mouseRelease(hit, Qt::LeftButton, {}, local + QPoint(50, 50));
    EXPECT_EQ(f.window.geometry(), c.draggedBy50);
}

INSTANTIATE_TEST_SUITE_P(Edges, WindowResizeEdgesTest,
    ::testing::Values(EdgeCase{"left", Qt::LeftEdge, {2, 300}, Qt::SizeHorCursor, {150, 100, 850, 600}},
        EdgeCase{"right", Qt::RightEdge, {897, 300}, Qt::SizeHorCursor, {100, 100, 950, 600}},
        EdgeCase{"top", Qt::TopEdge, {450, 2}, Qt::SizeVerCursor, {100, 150, 900, 550}},
        EdgeCase{"bottom", Qt::BottomEdge, {450, 597}, Qt::SizeVerCursor, {100, 100, 900, 650}},
        EdgeCase{"topLeft", Qt::TopEdge | Qt::LeftEdge, {1, 1}, Qt::SizeFDiagCursor, {150, 150, 850, 550}},
        EdgeCase{"topRight", Qt::TopEdge | Qt::RightEdge, {898, 1}, Qt::SizeBDiagCursor, {100, 150, 950, 550}},
        EdgeCase{"bottomLeft", Qt::BottomEdge | Qt::LeftEdge, {1, 598}, Qt::SizeBDiagCursor, {150, 100, 850, 650}},
        EdgeCase{"bottomRight", Qt::BottomEdge | Qt::RightEdge, {898, 598}, Qt::SizeFDiagCursor, {100, 100, 950, 650}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(WindowResizeEdgesLimits, TheMinimumSizeHoldsAndAMaximisedWindowHasNoGrips)
{
    ResizeFixture f(false);
    QWidget* corner = f.edges->grip(Qt::TopEdge | Qt::LeftEdge);
    // The drag is (799, 399), which would leave 101 x 201. The minimum of 380 x 500 stops it, and
    // with the right edge at 1000 and the bottom at 700 the origin becomes (620, 200).
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(corner, QPoint(800, 400));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(800, 400));
    // The right and bottom edges stay where they were.
    EXPECT_EQ(f.window.geometry(), QRect(620, 200, 380, 500));

    f.window.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(corner->isVisible());
    f.window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(corner->isVisible());
}

// A window the user sized to fill the screen's available area, not maximised, has no edge to
// drag either: the outer pixels are the content's (a list's scroll bar at the right).
TEST(WindowResizeEdgesLimits, AWindowFillingTheScreensAvailableAreaHasNoGrips)
{
    ResizeFixture f(true);
    // Replaces the fixture's 380 x 500, so that a small screen cannot force the window to be
    // larger than the geometry set below.
    f.window.setMinimumSize(100, 100);
    const QRect available = f.window.screen()->availableGeometry();
    QWidget* right = f.edges->grip(Qt::RightEdge);
    f.window.setGeometry(available);
    QCoreApplication::processEvents();
    EXPECT_FALSE(right->isVisible());
    EXPECT_NE(f.window.childAt(f.window.width() - 2, f.window.height() / 2), right);
    f.window.setGeometry(available.adjusted(40, 40, -40, -40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(right->isVisible());
}

}  // namespace
}  // namespace veskar
