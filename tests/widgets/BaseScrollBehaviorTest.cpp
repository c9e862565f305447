/*
 * Sends mouse events to shown windows and checks who gets a drag: the list, a strip inside it, or
 * something around it. The behavior is installed on the application and is not called to scroll;
 * it has to act on the events as they pass. Tests press at a point, move in steps, and compare
 * scroll bar values and recorded clicks with what the pointer did, where 100 up means scrolled by
 * 100. The behavior is shared through the application, so each test deletes it at the end.
 */
#include "widgets/BaseScrollBehavior.h"
#include "TestSupport.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QLabel>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The pointer as the window system moves it: through the window, to whatever lies under it.
class Pointer {
public:
    // The widget's window must already be shown: windowHandle() is null until the native window
    // exists.
    explicit Pointer(QWidget* top) : m_window(top->window()->windowHandle()) { }

    void press(const QWidget* on, QPoint at)
    {
        // The position is kept in screen coordinates, so it stays put while the widget that was
        // pressed scrolls away under it.
        m_at = on->mapToGlobal(at);
        QTest::mousePress(m_window, Qt::LeftButton, {}, m_window->mapFromGlobal(m_at));
    }
    // Moves in small steps, as a hand does.
    void moveBy(QPoint by)
    {
        const QPoint from = m_at;
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before dividing makes the last step land exactly on the target. For 3
            // across, the steps are 1, 2, 2 and 3, while a rounded quarter added four times would
            // end at 4. The position carries over, so a second call goes on from where the first
            // ended.
            m_at = from + by * step / 4;
            QTest::mouseMove(m_window, m_window->mapFromGlobal(m_at));
        }
    }
    void release() { QTest::mouseRelease(m_window, Qt::LeftButton, {}, m_window->mapFromGlobal(m_at)); }

private:
    QWindow* m_window;
    QPoint m_at;
};

// Something around a list that handles presses on it itself, as a sheet dragged by its body.
class PressTaker : public QWidget {
public:
    // Moves arrive only while a button is held, since the widget does not turn on mouse tracking.
    int presses = 0;
    int moves = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        ++moves;
        event->accept();
    }
};

// A list of a text field and 20 rows 40 high with 20 of empty space between them.
QScrollArea* makeList(QList<QPushButton*>& rows, QList<int>& clicked)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(20);
    column->addWidget(new QLineEdit(QStringLiteral("a text to select")));
    for (int i = 0; i < 20; ++i) {
        auto* row = new QPushButton(QStringLiteral("Row %1").arg(i));
        row->setFixedHeight(40);
        // The row's index is copied but the list of clicks is held by reference, so that list must
        // outlive any click.
        QObject::connect(row, &QPushButton::clicked, [&clicked, i] { clicked.append(i); });
        column->addWidget(row);
        rows.append(row);
    }
    auto* view = new QScrollArea;
    view->setWidgetResizable(true);
    view->setWidget(content);
    return view;
}

// A point of empty space: between the second and third row.
QPoint gapOf(const QList<QPushButton*>& rows)
{
    // The point is in the content's coordinates, like the rows' geometry. A row's bottom is its
    // last pixel line, so 10 further down is the middle of the 20 between rows.
    return rows.at(1)->geometry().bottomLeft() + QPoint(20, 10);
}

// The list in a window 200 high.
class BaseScrollBehaviorTest : public testing::Test {
protected:
    BaseScrollBehaviorTest() : behavior(BaseScrollBehavior::install(QCoreApplication::instance()))
    {
        view = makeList(rows, clicked);
        field = view->widget()->findChild<QLineEdit*>();
        auto* layout = new QVBoxLayout(&outer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        outer.resize(240, 200);
        outer.show();
        // Lets the layout settle, since gap() reads the rows' geometry.
        QCoreApplication::processEvents();
    }
    // Runs before the members go, so the behavior is removed while the list still exists. The
    // QPointer turns null if the behavior was deleted earlier, and deleting null does nothing.
    ~BaseScrollBehaviorTest() override { delete behavior; }

    QPoint gap() const { return gapOf(rows); }
    QWidget* content() const { return view->widget(); }
    int scrolled() const { return view->verticalScrollBar()->value(); }

    QPointer<BaseScrollBehavior> behavior;
    QWidget outer;
    QScrollArea* view = nullptr;
    QLineEdit* field = nullptr;
    QList<QPushButton*> rows;
    QList<int> clicked;
};

TEST_F(BaseScrollBehaviorTest, InstallingTwiceGivesTheSameBehavior)
{
    // The fixture's constructor made the first call, so this is the second on the same
    // application.
    EXPECT_EQ(BaseScrollBehavior::install(QCoreApplication::instance()), behavior.data());
}

TEST_F(BaseScrollBehaviorTest, ADragOnEmptySpaceMovesTheListWithThePointerAndClicksNothing)
{
    const int distance = QApplication::startDragDistance();
    const struct {
        const char* name;
        bool onRow;
        QPoint by;
        int scrolled;
        QList<int> clicked;
    } cases[] = {
        {"drag up on empty space", false, {0, -100}, 100, {}},
        {"a slanted drag", false, {3, -60}, 60, {}},
        {"shorter than the drag distance", false, {0, -(distance - 1)}, 0, {}},
        {"a click on a row", true, {0, 0}, 0, {1}},
        {"a drag that starts on a row", true, {0, -100}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list, so each starts again from the top with no clicks recorded.
        view->verticalScrollBar()->setValue(0);
        clicked.clear();
        Pointer pointer(&outer);
        if (c.onRow)
            pointer.press(rows.at(1), rows.at(1)->rect().center());
        else
            pointer.press(content(), gap());
        pointer.moveBy(c.by);
        EXPECT_EQ(scrolled(), c.scrolled);
        pointer.release();
        // Checked again because the release must neither scroll further nor jump back.
        EXPECT_EQ(scrolled(), c.scrolled);
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_FALSE(behavior->dragging());
    }
}

TEST_F(BaseScrollBehaviorTest, ADragBackDownReturnsTheListAndStopsAtItsStart)
{
    Pointer pointer(&outer);
    pointer.press(content(), gap());
    pointer.moveBy({0, -80});
    EXPECT_EQ(scrolled(), 80);
    // The pointer ends 20 below where it was pressed. The list stops at 0, its start.
    pointer.moveBy({0, 100});
    EXPECT_EQ(scrolled(), 0);
    pointer.release();
}

TEST_F(BaseScrollBehaviorTest, DraggingInATextFieldSelectsTextInsteadOfScrolling)
{
    const QPoint from(4, field->height() / 2);
    // These events go straight to the field instead of through the window. They start 4 from its
    // left edge and end 4 from its right, so the drag crosses the text.
    QTest::mousePress(field, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(field, from + QPoint((field->width() - 8) * step / 4, 10 * step));
    QTest::mouseRelease(field, Qt::LeftButton, {}, from + QPoint(field->width() - 8, 40));
    EXPECT_EQ(scrolled(), 0);
    EXPECT_FALSE(field->selectedText().isEmpty());
}

TEST_F(BaseScrollBehaviorTest, WhatEnclosesTheListAndTakesThePressKeepsIt)
{
    // The list's own parent takes presses itself: it gets the press and the drag, the list
    // stays where it is.
    auto* around = new PressTaker;
    auto* layout = new QVBoxLayout(around);
    layout->setContentsMargins(0, 0, 0, 0);
    // Puts the taker between the window and the list. Widgets added to a visible window's layout
    // are shown by a queued call, so events must be processed before the press.
    outer.layout()->removeWidget(view);
    layout->addWidget(view);
    outer.layout()->addWidget(around);
    QCoreApplication::processEvents();
    Pointer pointer(&outer);
    pointer.press(content(), gap());
    pointer.moveBy({0, -100});
    pointer.release();
    EXPECT_EQ(scrolled(), 0);
    EXPECT_EQ(around->presses, 1);
    EXPECT_GT(around->moves, 0);
}

TEST_F(BaseScrollBehaviorTest, AnUprightDragOnASidewaysStripMovesThePageAroundIt)
{
    auto* strip = new QScrollArea;
    auto* wide = new QWidget;
    wide->setFixedSize(600, 40);
    strip->setWidget(wide);
    strip->setFixedHeight(60);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    static_cast<QVBoxLayout*>(content()->layout())->insertWidget(0, strip);
    QCoreApplication::processEvents();
    // The strip holds 600 of width in a window of 240. Without room to scroll sideways, the checks
    // on its bar would prove nothing.
    ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0);
    Pointer pointer(&outer);
    pointer.press(wide, QPoint(100, 20));
    pointer.moveBy({0, -50});
    pointer.release();
    EXPECT_EQ(scrolled(), 50);
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);
    // Brings the strip back to its place before its point is mapped to the screen for the second
    // drag.
    view->verticalScrollBar()->setValue(0);
    pointer.press(wide, QPoint(100, 20));
    pointer.moveBy({-70, 0});
    pointer.release();
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 70);
    EXPECT_EQ(scrolled(), 0);
}

// A list in a dialog drags like any other; a bottom sheet, which is dragged by its body,
// keeps that drag.
TEST(BaseScrollBehaviorRouteTest, AListInADialogDragsAndABottomSheetKeepsItsOwnDrag)
{
    ScopedTheme theme(instantRoutes());
    std::unique_ptr<BaseScrollBehavior> behavior(BaseScrollBehavior::install(QCoreApplication::instance()));
    const struct {
        const char* name;
        RouteKind kind;
        QPoint by;
        int scrolled;
        int sheetMoved;
    } cases[] = {
        {"dialog, drag up", RouteKind::dialog, {0, -80}, 80, 0},
        {"bottom sheet, drag down", RouteKind::bottomSheet, {0, 60}, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Navigator navigator;
        navigator.resize(600, 600);
        navigator.setRootPage(new QLabel(QStringLiteral("root")));
        navigator.show();
        QList<QPushButton*> rows;
        QList<int> clicked;
        QScrollArea* list = makeList(rows, clicked);
        list->setFixedSize(300, 250);
        navigator.open(new Route(c.kind, list));
        QCoreApplication::processEvents();
        // The content is far higher than the 250 given to the list, so a list that stays at 0 does
        // so by choice.
        ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
        const int top = list->mapToGlobal(QPoint()).y();
        Pointer pointer(&navigator);
        pointer.press(list->widget(), gapOf(rows));
        pointer.moveBy(c.by);
        EXPECT_EQ(list->verticalScrollBar()->value(), c.scrolled);
        // Measured on the screen while the button is still down: in the dialog only the content
        // moves, in the sheet the list travels with it by the pointer's 60.
        EXPECT_EQ(list->mapToGlobal(QPoint()).y() - top, c.sheetMoved);
        pointer.release();
        EXPECT_TRUE(clicked.isEmpty());
    }
}

}  // namespace
}  // namespace veskar
