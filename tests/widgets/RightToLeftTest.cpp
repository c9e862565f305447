#include "TestSupport.h"
#include "support/TextDirection.h"
#include "widgets/CommonCard.h"
#include "widgets/CommonScaffold.h"
#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/IsolatedText.h"
#include "widgets/ListItem.h"
#include "widgets/ListPage.h"
#include "widgets/SheetFrame.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"
#include "widgets/WobbleEffect.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace veskar {
namespace {

using Make = std::function<std::unique_ptr<QWidget>()>;

// Where each named child stands in the widget made by `make`, laid out in `direction`.
std::map<QString, QRect> placesIn(Qt::LayoutDirection direction, const Make& make, const QStringList& names)
{
    QGuiApplication::setLayoutDirection(direction);
    std::unique_ptr<QWidget> widget = make();
    widget->show();
    QCoreApplication::processEvents();
    std::map<QString, QRect> places;
    for (const QString& name : names) {
        // A bar that was replaced may still wait for its deletion, hidden: the shown one counts.
        for (QWidget* child : widget->findChildren<QWidget*>(name)) {
            if (child->isVisibleTo(widget.get())) {
                places[name] = QRect(child->mapTo(widget.get(), QPoint()), child->size());
            }
        }
    }
    places[QString()] = widget->rect();
    widget.reset();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return places;
}

std::unique_ptr<QWidget> sized(QWidget* widget, int width, int height)
{
    widget->resize(width, height);
    return std::unique_ptr<QWidget>(widget);
}

// A grid of three columns holding `count` pressable cards, the items named "card0" and on.
Grid* cardGrid(int count)
{
    auto* grid = new Grid(3, 16, 16);
    for (int i = 0; i < count; ++i) {
        auto* card = new CommonCard(new QLabel(QStringLiteral("Card %1").arg(i)));
        card->setPressable(true);
        card->setMinimumHeight(60);
        auto* item = new GridItem(card);
        item->setObjectName(QStringLiteral("card%1").arg(i));
        grid->addItem(item);
    }
    return grid;
}

// Right to left, every margin and padding is on its logical side: the layout is the mirror
// image of the left-to-right one, so a title's start margin is on the right and a switch row's
// title lines up with the other rows'.
TEST(RightToLeft, EveryMarginAndPaddingIsOnItsLogicalSide)
{
    ScopedTheme instant(instantRoutes());
    struct Case {
        const char* name;
        Make make;
        QStringList children;
    };
    const Case cases[] = {
        {"side sheet title bar",
            [] {
                return sized(new SheetFrame(SheetFrame::Form::side, new QLabel, QStringLiteral("Backup")), 320, 400);
            },
            {QStringLiteral("sheetTitle"), QStringLiteral("sheetCloseButton")}},
        {"extend page title bar",
            [] {
                auto* scaffold = new CommonScaffold(new QLabel, QStringLiteral("Connections"));
                scaffold->setImplyLeading(false);
                auto* close = new IconButton(QStringLiteral("close"));
                close->setObjectName(QStringLiteral("sheetCloseButton"));
                scaffold->setCloseAction(close);
                return sized(scaffold, 300, 400);
            },
            {QStringLiteral("scaffoldTitle"), QStringLiteral("sheetCloseButton")}},
        {"sub-page title bar with its back arrow",
            [] { return sized(CommonScaffold::open(new QLabel, QStringLiteral("Tickets"), [] {}), 400, 400); },
            {QStringLiteral("backButton"), QStringLiteral("scaffoldTitle")}},
        {"search bar",
            [] {
                auto* scaffold = new CommonScaffold(new QLabel, QStringLiteral("Logs"));
                scaffold->setOnSearch([](const QString&) {});
                scaffold->startSearching();
                return sized(scaffold, 400, 400);
            },
            {QStringLiteral("exitSearchButton"), QStringLiteral("searchField"), QStringLiteral("clearSearchButton")}},
        {"switch row", [] { return sized(new SwitchRow(QStringLiteral("Allow LAN"), true), 360, 56); },
            {QStringLiteral("listItemTitle"), QStringLiteral("switch")}},
        {"plain row", [] { return sized(new ListItem(QStringLiteral("Allow LAN")), 360, 56); },
            {QStringLiteral("listItemTitle")}},
        // The home page's cards: the first at the line's start, the columns running from it.
        {"grid of cards", [] { return sized(cardGrid(4), 600, 200); },
            {QStringLiteral("card0"), QStringLiteral("card1"), QStringLiteral("card2"), QStringLiteral("card3")}},
        // A list editor's floating add button stands at the line's end, as the Start button does.
        {"list editor's add button",
            [] {
                return sized(new ListPage(QStringLiteral("Hosts"), ListPage::Kind::texts,
                                 [](const ListPageItem&) { return new QLabel; }),
                    400, 500);
            },
            {QStringLiteral("floatWrapper")}},
    };
    for (const Case& c : cases) {
        const std::map<QString, QRect> ltr = placesIn(Qt::LeftToRight, c.make, c.children);
        const std::map<QString, QRect> rtl = placesIn(Qt::RightToLeft, c.make, c.children);
        const int width = ltr.at(QString()).width();
        for (const QString& child : c.children) {
            ASSERT_TRUE(ltr.count(child) && rtl.count(child)) << c.name << " " << child.toStdString();
            const QRect l = ltr.at(child);
            const QRect r = rtl.at(child);
            EXPECT_EQ(r.right(), width - 1 - l.left()) << c.name << " " << child.toStdString() << ": start side";
            EXPECT_EQ(r.left(), width - 1 - l.right()) << c.name << " " << child.toStdString() << ": end side";
        }
    }
    // A switch row's title starts where a plain row's does.
    const auto start = [](const Make& make) {
        const std::map<QString, QRect> places = placesIn(Qt::RightToLeft, make, {QStringLiteral("listItemTitle")});
        return places.at(QString()).right() - places.at(QStringLiteral("listItemTitle")).right();
    };
    EXPECT_EQ(start(cases[4].make), start(cases[5].make));
}

// Tab goes through a grid's cards in the order they are read: right to left, from the card at
// the right of the first row leftwards, then the next row; also after a card was moved.
TEST(RightToLeft, TabGoesThroughAGridsCardsInReadingOrder)
{
    ScopedTheme usual(purpleLight());
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        column->addWidget(before);
        Grid* grid = cardGrid(5);
        column->addWidget(grid);
        window.resize(600, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The third card goes first: the order in the list, not the order they were made in.
        grid->moveItem(2, 0);
        QCoreApplication::processEvents();
        const bool rtl = direction == Qt::RightToLeft;
        // The order they are read in, from where they stand.
        QList<GridItem*> read = grid->items();
        std::stable_sort(read.begin(), read.end(), [rtl](const GridItem* a, const GridItem* b) {
            if (a->y() != b->y()) {
                return a->y() < b->y();
            }
            return rtl ? a->x() > b->x() : a->x() < b->x();
        });
        EXPECT_EQ(read.first(), grid->itemAt(0)) << "the list's first card is read first";
        const QRect first = grid->itemAt(0)->geometry();
        EXPECT_EQ(rtl ? grid->width() - 1 - first.right() : first.left(), 0) << "at the line's start";
        before->setFocus(Qt::TabFocusReason);
        QList<GridItem*> reached;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            reached.append(qobject_cast<GridItem*>(now->parentWidget()));
        }
        EXPECT_EQ(reached, read) << (rtl ? "right to left" : "left to right");
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
}

// Where the character at `index` begins as the text is shown in a paragraph of the direction:
// its left edge when it reads left to right, its right edge when right to left.
double leadingEdge(const QString& text, int index, Qt::LayoutDirection direction)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.cursorToX(&index, QTextLine::Leading);
}

// Every value set into a right-to-left sentence keeps its own order: "@gmail.com", not
// "gmail.com@"; a figure keeps its sign after it ("0.6%", not "%0.6"); a caption's colon stays
// with the caption, followed by a space.
TEST(RightToLeft, AValueReadsInItsOwnDirectionInsideARightToLeftText)
{
    const QString address = QStringLiteral("@gmail.com");
    EXPECT_EQ(differingPixels(test::paintedAtTheRight(IsolatedText::isolated(address), Qt::RightToLeft),
                  test::paintedAtTheRight(address, Qt::LeftToRight)),
        0);
    const QString fee = QStringLiteral("کارمزد: ") + IsolatedText::isolated(QStringLiteral("0.6%"));
    EXPECT_LT(leadingEdge(fee, int(fee.indexOf(u'6')), Qt::RightToLeft),
        leadingEdge(fee, int(fee.indexOf(u'%')), Qt::RightToLeft));
    const QString order = QStringLiteral("شماره سفارش");
    EXPECT_EQ(IsolatedText::captioned(order, QStringLiteral("42")),
        order + QStringLiteral(": ") + IsolatedText::isolated(QStringLiteral("42")));
    // The other languages keep their caption as the catalogue writes it.
    EXPECT_EQ(IsolatedText::captioned(QStringLiteral("Priority"), QStringLiteral("High")),
        QStringLiteral("Priority：High"));
    EXPECT_EQ(IsolatedText::withoutIsolates(IsolatedText::isolated(address)), address);
}

// A dashboard card in edit mode wobbles; right to left its title stays beside its icon.
TEST(RightToLeft, AWobblingCardKeepsItsTitleBesideItsIcon)
{
    ScopedTheme usual(purpleLight());
    const auto make = [](bool wobbling) {
        return [wobbling] {
            auto frame = std::make_unique<QWidget>();
            frame->resize(300, 60);
            auto* card = new QWidget(frame.get());
            card->setGeometry(0, 0, 300, 60);
            auto* row = new QHBoxLayout(card);
            auto* icon = new QLabel;
            icon->setFixedSize(24, 24);
            icon->setStyleSheet(QStringLiteral("background: red"));
            row->addWidget(icon);
            row->addWidget(new TooltipText(QStringLiteral("Traffic")), 1);
            if (wobbling) {
                auto* wobble = new WobbleEffect(card);
                // Turned by next to nothing: the picture is the card's own.
                wobble->setAngle(1e-9);
                card->setGraphicsEffect(wobble);
            }
            return frame;
        };
    };
    const QImage still = shownInDirection(Qt::RightToLeft, make(false));
    const QImage wobbling = shownInDirection(Qt::RightToLeft, make(true));
    // The rightmost dark pixel of the title: beside the icon in both.
    const auto titleEnd = [](const QImage& image) {
        int end = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 128 && c.green() < 128) {
                    end = std::max(end, x);
                }
            }
        }
        return end;
    };
    ASSERT_GT(titleEnd(still), 200);
    EXPECT_NEAR(titleEnd(wobbling), titleEnd(still), 2);
}

// A row's hover highlight goes with the pointer: a dialog that opened over the row and closed
// with the pointer elsewhere leaves no highlight.
TEST(RightToLeft, ARowKeepsNoHoverHighlightOnceThePointerHasGone)
{
    ScopedTheme usual(purpleLight());
    // The window's focus rests on a field, so the row shows only its hover.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    column->addWidget(field);
    auto* row = new ListItem(QStringLiteral("Backup"));
    row->setTappable(true);
    row->setFixedSize(300, 56);
    column->addWidget(row);
    window.show();
    field->setFocus();
    QCoreApplication::processEvents();
    const QPoint inside = row->mapToGlobal(row->rect().center());
    const QPoint outside = window.mapToGlobal(QPoint(window.width() + 200, window.height() + 200));
    const auto enter = [&] {
        QCursor::setPos(inside);
        QEnterEvent event(QPointF(row->rect().center()), QPointF(row->rect().center()), QPointF(inside));
        QCoreApplication::sendEvent(row, &event);
    };
    QCursor::setPos(outside);
    const QImage plain = row->grab().toImage();
    enter();
    ASSERT_GT(differingPixels(row->grab().toImage(), plain), 0) << "the highlight shows under the pointer";
    // The pointer leaves while a dialog covers the row: no leave event reaches it.
    QCursor::setPos(outside);
    EXPECT_EQ(differingPixels(row->grab().toImage(), plain), 0);
}

}  // namespace
}  // namespace veskar
