#include "widgets/ScrollColumn.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace veskar {
namespace {

constexpr int kColumnButtons = 6;
constexpr int kColumnButtonHeight = 40;

// A column of six buttons 40 high without gaps.
QWidget* buttonList(QList<QPushButton*>& buttons)
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kColumnButtons; ++i) {
        auto* button = new QPushButton(QString::number(i));
        button->setFixedHeight(kColumnButtonHeight);
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
        buttons.append(button);
    }
    return list;
}

void turnWheel(QWidget* at, int notches)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(QPointF(5, 5), at->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, notches < 0 ? -120 : 120),
            Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(at, &wheel);
    }
}

// Whether the widget lies wholly inside the column's visible area.
bool inView(const ScrollColumn& column, const QWidget* w)
{
    return column.rect().contains(QRect(w->mapTo(&column, QPoint()), w->size()));
}

TEST(ScrollColumn, ScrollsOnlyWhileTheContentDoesNotFit)
{
    struct Case {
        const char* name;
        int height;  // 0: exactly the content's own
        bool scrolls;
    };
    for (const Case& c : {Case{"room for all", 300, false}, Case{"exactly", 0, false}, Case{"too low", 100, true}}) {
        SCOPED_TRACE(c.name);
        QList<QPushButton*> buttons;
        ScrollColumn column(buttonList(buttons));
        const int needed = column.content()->minimumSizeHint().height();
        const int height = c.height > 0 ? c.height : needed;
        column.resize(120, height);
        column.show();
        QCoreApplication::processEvents();
        QScrollBar* bar = column.scrollBar();
        EXPECT_EQ(bar != nullptr && bar->isVisible(), c.scrolls);
        const int extent = c.scrolls ? bar->width() : 0;
        EXPECT_EQ(column.content()->width(), 120 - extent) << "the content never lies under the bar";
        EXPECT_EQ(column.content()->height(), std::max(height, needed));
        if (!c.scrolls) {
            turnWheel(&column, -3);
            EXPECT_EQ(column.content()->pos(), QPoint(0, 0));
            continue;
        }
        EXPECT_EQ(bar->geometry().right(), 119);

        // The wheel reaches the last button; the keyboard brings each button it reaches into view.
        turnWheel(&column, -20);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(inView(column, buttons.last()));
        turnWheel(&column, 20);
        EXPECT_EQ(bar->value(), 0);
        QApplication::setActiveWindow(&column);
        buttons.first()->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < buttons.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), buttons.at(i));
            EXPECT_TRUE(inView(column, buttons.at(i))) << "button " << i;
        }

        // Made tall enough again, the column drops the bar and shows the content from its top.
        column.resize(120, 400);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(column.content()->geometry(), QRect(0, 0, 120, 400));
    }
}

// The bar stands on the end side of the reading direction, as a scroll area's does: on the left
// under a right-to-left layout, with the content beside it, never under it; and it moves when
// the direction changes.
TEST(ScrollColumn, TheBarStandsOnTheEndSideOfTheReadingDirection)
{
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        bool barOnLeft;
    } cases[] = {{"left to right", Qt::LeftToRight, false}, {"right to left", Qt::RightToLeft, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setLayoutDirection(c.direction);
        QList<QPushButton*> buttons;
        auto* column = new ScrollColumn(buttonList(buttons), &window);
        column->resize(120, 100);
        window.resize(120, 100);
        window.show();
        QCoreApplication::processEvents();
        QScrollBar* bar = column->scrollBar();
        ASSERT_NE(bar, nullptr);
        const int extent = bar->width();
        EXPECT_EQ(bar->geometry(), c.barOnLeft ? QRect(0, 0, extent, 100) : QRect(120 - extent, 0, extent, 100));
        EXPECT_EQ(column->content()->x(), c.barOnLeft ? extent : 0);
        EXPECT_EQ(column->content()->width(), 120 - extent);
        // Scrolled, the content keeps its side.
        bar->setValue(bar->maximum());
        EXPECT_EQ(column->content()->pos(), QPoint(c.barOnLeft ? extent : 0, -bar->maximum()));
        // The language changes: the bar crosses over.
        window.setLayoutDirection(c.barOnLeft ? Qt::LeftToRight : Qt::RightToLeft);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->geometry().left() == 0, !c.barOnLeft);
        EXPECT_EQ(column->content()->x(), c.barOnLeft ? 0 : extent);
    }
}

TEST(ScrollColumn, FollowsAContentThatGrows)
{
    QList<QPushButton*> buttons;
    ScrollColumn column(buttonList(buttons));
    column.resize(120, 260);
    column.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(column.scrollBar(), nullptr) << "no bar is made while the content fits";
    for (QPushButton* b : buttons)
        b->setFixedHeight(60);
    QCoreApplication::processEvents();
    ASSERT_NE(column.scrollBar(), nullptr);
    EXPECT_TRUE(column.scrollBar()->isVisible());
    EXPECT_EQ(column.scrollBar()->maximum(), column.content()->minimumSizeHint().height() - 260);
}

}  // namespace
}  // namespace veskar
