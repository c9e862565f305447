/*
 * Drives an editable card grid through dragging, deleting, adding and saving, and checks the
 * order, positions, signals and ownership that result. The fixture builds the cards and the grid
 * under a theme whose waits are mostly zero, so a test decides when time passes: processing events
 * lets a due wait run out, and settle() ends the animations. The usual order is make(), edit mode,
 * the gesture, events, then settle(). Card positions are in the coordinates of the inner grid, not
 * of the outer widget. Cards belong to the grid while they are its children and to the fixture
 * otherwise.
 */
#include "widgets/SuperGrid.h"
#include "TestSupport.h"
#include "widgets/BaseScrollBehavior.h"
#include "widgets/CardGhost.h"
#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/ValueAnimation.h"
#include "widgets/WobbleEffect.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The edit grid's timings for a test: animations keep their lengths (the test ends them),
// the wobble stays still, saving follows at once and the reorder wait is as given.
Theme gridTheme(int reorderDelay)
{
    // A copy of the tokens is changed and then put on the purple light theme. A delay of 0 still
    // needs a pass of the event loop, which is why the tests call processEvents() after a gesture.
    ThemeTokens tokens = instantRoutes().tokens();
    tokens.motion.wobble = 0;
    tokens.motion.saveDelay = 0;
    tokens.motion.reorderDelay = reorderDelay;
    tokens.motion.autoScrollStep = 1000000;  // one step a test
    return purpleLight().withTokens(tokens);
}

// Ends every glide, spring and fade of the grid, including those a finished one starts.
void settle(QObject* grid)
{
    // Repeats until one whole pass finds nothing running, because ending one animation may start
    // the next. It finds animations at any depth below the grid and does not process events, so
    // waits stay pending.
    for (bool running = true; running;) {
        running = false;
        for (ValueAnimation* a : grid->findChildren<ValueAnimation*>()) {
            if (a->isRunning()) {
                a->jumpToEnd();
                running = true;
            }
        }
    }
}

// Turns a list of cards into their creation indexes, so orders can be compared as numbers. With
// cards A, B, C the list B, C, A gives 1, 2, 0; an unknown card gives -1.
QList<int> order(const QList<GridItem*>& items, const QList<GridItem*>& cards)
{
    QList<int> out;
    for (GridItem* item : items)
        out.append(static_cast<int>(cards.indexOf(item)));
    return out;
}

// Cards of the given column spans, 60 high, in a grid of 8 columns 400 wide; one spare card
// that may be added.
class SuperGridTest : public testing::Test {
protected:
    explicit SuperGridTest(int reorderDelay = 0) : m_theme(gridTheme(reorderDelay)) { }

    /// Six full-width cards in a view lower than they are, in edit mode, so the view can scroll.
    void showInEditModeInAScrollView(QScrollArea& view)
    {
        view.resize(420, 200);
        view.setWidgetResizable(true);
        make({8, 8, 8, 8, 8, 8});
        // The scroll area takes ownership of the widget it is given, so the fixture must let go
        // first or the grid would be deleted twice.
        owned.release();
        view.setWidget(grid);
        // Six rows of 60 plus a gap of 16 make 456, well over the view's height of 200, so there
        // is something to scroll.
        grid->setMinimumHeight(6 * 76);
        view.show();
        QCoreApplication::processEvents();
        grid->setEditing(true);
    }

    // Appends to the card list, so a test that builds a second grid has to clear the list first.
    // The labels carry the cards' indexes.
    void make(const QList<int>& spans, QWidget* parent = nullptr)
    {
        for (int span : spans) {
            auto* label = new QLabel(QString::number(cards.size()));
            label->setFixedHeight(60);
            cards.append(new GridItem(label, span));
        }
        spare = new GridItem(new QLabel(QStringLiteral("spare")), 8);
        // The spare card is tracked too, although the grid is not given it at the start.
        for (GridItem* c : cards + QList<GridItem*>{spare})
            everyCard.append(c);
        grid = new SuperGrid(
            cards, 8,
            [this](const QList<GridItem*>& onGrid) {
                // Called by the grid to learn which cards can still be added. The answer keeps the
                // owner's order, the spare last, and reads the current card list at each call; the
                // counter shows how often it was asked.
                ++addListsBuilt;
                QList<GridItem*> rest;
                for (GridItem* c : cards + QList<GridItem*>{spare})
                    if (!onGrid.contains(c))
                        rest.append(c);
                return rest;
            },
            parent);
        // With a parent the grid is deleted by that parent, so the fixture holds it only when
        // there is none.
        owned.reset(parent ? nullptr : grid);
        grid->resize(400, 400);
        grid->show();
        QCoreApplication::processEvents();
    }

    // In the coordinates of the card's parent, as the drag calls expect. It follows the card, so
    // after a reorder the same index gives another point.
    QPoint centreOf(int card) const { return cards.at(card)->geometry().center(); }

    // Drags a card onto another and rests there until the reorder happened.
    void dragOnto(int card, int target)
    {
        // The target's centre is read before the cards shift. The drag is left open, so the caller
        // can look at the state in between and must call endDrag() itself.
        grid->startDrag(cards.at(card), centreOf(card));
        grid->dragTo(centreOf(target));
        QCoreApplication::processEvents();  // the reorder wait of this fixture is zero
        settle(grid);
    }

    // The cards the grid handed back (or never took) are the test's to delete.
    ~SuperGridTest() override
    {
        // The grid goes first and takes the cards that are still its children with it, which
        // clears their guarded pointers. What remains without a parent is then deleted below.
        owned.reset();
        for (const QPointer<GridItem>& c : std::as_const(everyCard))
            if (c && !c->parent())
                delete c;
    }

    // Declared first, so the theme is in place before any card is made and is put back after the
    // other members are gone.
    ScopedTheme m_theme;
    QList<GridItem*> cards;
    GridItem* spare = nullptr;
    SuperGrid* grid = nullptr;
    std::unique_ptr<SuperGrid> owned;
    // Guarded pointers, because the grid or a view may delete cards before the fixture is torn
    // down.
    QList<QPointer<GridItem>> everyCard;
    int addListsBuilt = 0;
};

TEST_F(SuperGridTest, ADragRestingOnACardMovesItThereAndTheOthersShiftTowardItsPlace)
{
    struct Case {
        const char* name;
        QList<int> spans;
        int dragged;
        int target;
        QList<int> order;
    };
    // The dragged card takes the target's index and the cards between move one place. Dragging 1
    // onto 3 turns 0, 1, 2, 3 into 0, 2, 3, 1, while dragging 3 onto 1 gives 0, 3, 1, 2. Spans
    // play no part in the order.
    const Case cases[] = {
        {"forward", {4, 4, 4, 4}, 0, 3, {1, 2, 3, 0}},
        {"backward", {4, 4, 4, 4}, 3, 1, {0, 3, 1, 2}},
        {"onto itself", {4, 4, 4, 4}, 2, 2, {0, 1, 2, 3}},
        {"mixed spans", {8, 4, 2, 2, 4}, 0, 4, {1, 2, 3, 4, 0}},
        {"a wide card forward past narrow ones", {2, 8, 2, 4}, 1, 3, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cards.clear();
        make(c.spans);
        grid->setEditing(true);
        QSignalSpy published(grid, &SuperGrid::itemsChanged);
        dragOnto(c.dragged, c.target);
        EXPECT_TRUE(published.isEmpty()) << "the list changes only at the end of the gesture";
        // Where the glides took the cards must be where the grid lays them out afterwards.
        QList<QPoint> glided;
        for (GridItem* card : cards)
            glided.append(card->pos());
        // Ending the gesture publishes the list exactly once, even when the card was dropped where
        // it came from.
        grid->endDrag();
        settle(grid);
        ASSERT_EQ(published.size(), 1);
        EXPECT_EQ(order(grid->items(), cards), c.order);
        for (int i = 0; i < cards.size(); ++i) {
            // The dragged card is left out, as it was still held when the positions were noted and
            // reaches its place only after the release.
            if (i != c.dragged) {
                EXPECT_EQ(cards.at(i)->pos(), glided.at(i)) << "card " << i;
            }
        }
        EXPECT_TRUE(cards.at(c.dragged)->isVisible());
        // Deletes this round's grid with its cards. Clearing the list makes the next round count
        // from 0 again; the spares stay in everyCard for the destructor.
        owned.reset();
        cards.clear();
    }
}

class SuperGridWaitTest : public SuperGridTest {
protected:
    // A wait long enough not to run out during the test, with four half-width cards in two rows.
    SuperGridWaitTest() : SuperGridTest(600) { make({4, 4, 4, 4}); }
};

TEST_F(SuperGridWaitTest, AReleaseBeforeTheReorderWaitLeavesTheOrder)
{
    grid->setEditing(true);
    QSignalSpy published(grid, &SuperGrid::itemsChanged);
    grid->startDrag(cards.at(0), centreOf(0));
    grid->dragTo(centreOf(3));
    // No events are processed between the move and the release, so the reorder wait cannot end.
    // The gesture still publishes once, with the old order.
    grid->endDrag();
    settle(grid);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(grid->items(), cards);
    EXPECT_EQ(cards.at(0)->pos(), QPoint(0, 0));
}

class SuperGridEditTest : public SuperGridTest {
protected:
    SuperGridEditTest() { make({4, 4, 4, 4}); }
};

TEST_F(SuperGridEditTest, TheCardsLeftToAddAreBuiltOnlyInEditMode)
{
    EXPECT_EQ(addListsBuilt, 0) << "not while the grid is only shown";
    EXPECT_TRUE(grid->addedItems().isEmpty());
    QSignalSpy offered(grid, &SuperGrid::addedItemsChanged);
    grid->setEditing(true);
    EXPECT_EQ(addListsBuilt, 1);
    EXPECT_EQ(grid->addedItems(), QList<GridItem*>{spare});
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.at(0).at(0).value<QList<GridItem*>>(), QList<GridItem*>{spare});
    // Adding asks the callback for a new list, which is the second of the two calls counted at the
    // end. Leaving edit mode empties the offer without asking.
    grid->addItem(spare);
    EXPECT_TRUE(grid->addedItems().isEmpty()) << "the added card is no longer offered";
    grid->setEditing(false);
    EXPECT_TRUE(grid->addedItems().isEmpty());
    EXPECT_EQ(addListsBuilt, 2) << "leaving edit mode builds nothing";
}

TEST_F(SuperGridEditTest, TwoQuickDeletesRemoveOnlyTheFirstCard)
{
    grid->setEditing(true);
    QSignalSpy published(grid, &SuperGrid::itemsChanged);
    grid->deleteButton(cards.at(1))->click();
    // Arrives while the first card is still being removed, so it is ignored: one list is published
    // and card 2 stays.
    grid->deleteButton(cards.at(2))->click();
    settle(grid);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(grid->items(), (QList<GridItem*>{cards.at(0), cards.at(2), cards.at(3)}));
    EXPECT_EQ(cards.at(1)->parent(), nullptr) << "handed back to its owner";
    EXPECT_EQ(cards.at(1)->graphicsEffect(), nullptr) << "without the wobble";
    EXPECT_TRUE(grid->addedItems().contains(cards.at(1)));
    // Card 2 moves from the second row to the right half of the first. With cards 192 wide and a
    // gap of 16 it lands at x = 208.
    EXPECT_EQ(cards.at(2)->pos(), QPoint(cards.at(1)->width() + 16, 0)) << "glided into the freed place";
}

TEST_F(SuperGridEditTest, InputIsIgnoredWhileACardSpringsIntoPlace)
{
    grid->setEditing(true);
    grid->startDrag(cards.at(0), centreOf(0));
    // Released where it was picked up, the card still springs back, and the grid counts as busy
    // until that ends.
    grid->endDrag();
    ASSERT_TRUE(grid->isBusy());
    grid->deleteButton(cards.at(2))->click();
    grid->startDrag(cards.at(3), centreOf(3));
    EXPECT_TRUE(cards.at(3)->isVisible()) << "no second drag";
    settle(grid);
    EXPECT_EQ(grid->items(), cards);
}

TEST_F(SuperGridEditTest, DeletingTheOnlyCardPublishesAnEmptyListAndOffersEveryCard)
{
    grid->setEditing(true);
    for (int i = 1; i < 4; ++i) {
        grid->deleteItem(cards.at(i));
        // Each removal has to finish first, since a delete during a running one is ignored.
        settle(grid);
    }
    QSignalSpy published(grid, &SuperGrid::itemsChanged);
    grid->deleteItem(cards.at(0));
    settle(grid);
    ASSERT_EQ(published.size(), 1);
    EXPECT_TRUE(published.at(0).at(0).value<QList<GridItem*>>().isEmpty());
    // With nothing left on the grid the offer is the full list, in the owner's order with the
    // spare last.
    EXPECT_EQ(grid->addedItems(), cards + QList<GridItem*>{spare});
}

TEST_F(SuperGridEditTest, SavingWaitsForEditingToEndAndForACardStillSpringing)
{
    QSignalSpy saved(grid, &SuperGrid::saved);
    grid->setEditing(true);
    grid->addItem(spare);
    grid->startDrag(cards.at(0), centreOf(0));
    grid->dragTo(centreOf(1));
    QCoreApplication::processEvents();
    settle(grid);
    grid->endDrag();
    // Edit mode ends while the dropped card is still springing. The save delay is zero, so the
    // next events would save at once if the grid did not wait for the drop.
    grid->setEditing(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(saved.isEmpty()) << "the drop is still running";
    settle(grid);
    QCoreApplication::processEvents();
    ASSERT_EQ(saved.size(), 1);
    // The spare counts as index 4 here. The saved list must hold both changes: cards 0 and 1
    // swapped, and the added card at the end.
    EXPECT_EQ(order(saved.at(0).at(0).value<QList<GridItem*>>(), cards + QList<GridItem*>{spare}),
        (QList<int>{1, 0, 2, 3, 4}));
}

TEST_F(SuperGridTest, DeleteButtonsStayAtTheCardsCornersWhenTheGridIsLaidOut)
{
    // Editing from the start, laid out by the window it is placed in.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // With the window as parent the fixture does not own the grid; the window deletes it.
    make({8, 4, 4, 2, 2, 4}, &window);
    grid->setEditing(true);
    column->addWidget(grid);
    window.show();
    for (int width : {400, 600, 300}) {
        window.resize(width, 400);
        QCoreApplication::processEvents();
        // The cards take the grid's whole width, as wide as the page's other content.
        EXPECT_EQ(grid->grid()->width(), grid->width()) << width;
        for (GridItem* card : cards) {
            IconButton* deleteButton = grid->deleteButton(card);
            // The cards and the buttons may have different parents, so the card's corner is mapped
            // into the button's coordinates before they are compared.
            const QRect corner(card->parentWidget()->mapTo(deleteButton->parentWidget(), card->geometry().topLeft()),
                card->size());
            const QRect button = deleteButton->geometry();
            // The button sticks out by 8 to the right and above. A card from x = 0 that is 100
            // wide ends at 99, so its button must end at 107.
            EXPECT_EQ(button.right(), corner.right() + 8) << width;
            EXPECT_EQ(button.top(), corner.top() - 8) << width;
        }
    }
}

TEST_F(SuperGridEditTest, CardsWobbleOnlyInEditModeAndNotWhileDragged)
{
    for (GridItem* card : cards)
        EXPECT_EQ(grid->wobble(card), nullptr);
    grid->setEditing(true);
    // The wobble size is 0 in this theme, so the cards stand still, but the effect must be there
    // all the same.
    for (GridItem* card : cards)
        EXPECT_NE(grid->wobble(card), nullptr);
    grid->startDrag(cards.at(1), centreOf(1));
    EXPECT_EQ(grid->wobble(cards.at(1)), nullptr);
    grid->endDrag();
    settle(grid);
    EXPECT_NE(grid->wobble(cards.at(1)), nullptr);
    // The effects must go at once, so nothing is settled before the check.
    grid->setEditing(false);
    for (GridItem* card : cards)
        EXPECT_EQ(card->graphicsEffect(), nullptr);
}

TEST_F(SuperGridEditTest, TheAddSheetOffersTheCardsNotOnTheGridAndAddsTheOneChosen)
{
    EXPECT_EQ(grid->showAddModal(), nullptr) << "not outside edit mode";
    Navigator navigator;
    navigator.resize(1000, 600);
    // The navigator gets the grid as its root page, so the fixture gives up ownership.
    owned.release();
    navigator.setRootPage(grid);
    navigator.show();
    grid->setEditing(true);
    grid->deleteItem(cards.at(3));
    settle(grid);
    Route* sheet = grid->showAddModal();
    ASSERT_NE(sheet, nullptr);
    QList<IconButton*> adds = sheet->content()->findChildren<IconButton*>(QStringLiteral("addCardButton"));
    ASSERT_EQ(adds.size(), 2);  // the deleted card and the spare, in the owner's order
    // The second button belongs to the spare, because the offer lists the fixture's cards before
    // it.
    adds.at(1)->click();
    EXPECT_EQ(grid->items().last(), spare);
    // Lets the open sheet rebuild its list, after which only the deleted card is still offered.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->content()->findChildren<IconButton*>(QStringLiteral("addCardButton")).size(), 1)
        << "the sheet stays open";
    EXPECT_EQ(navigator.topRoute(), sheet);
    settle(grid);
}

TEST_F(SuperGridTest, ADraggedCardAtTheEdgeOfAScrollViewScrollsItAndStaysUnderThePointer)
{
    QScrollArea view;
    showInEditModeInAScrollView(view);
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    grid->startDrag(cards.at(0), centreOf(0));
    // The centre moves from y = 30 to 60, so the card reaches from 30 to 90, inside a view 200
    // high.
    grid->dragTo(centreOf(0) + QPoint(0, 30));
    EXPECT_EQ(bar->value(), 0) << "the card is still inside the view";
    // Noted before the move, because scrolling shifts the grid on the screen and the same card
    // point would then map elsewhere.
    const QPoint screen = cards.at(0)->parentWidget()->mapToGlobal(centreOf(0) + QPoint(0, 160));
    // The centre goes to y = 190, so the card would end at 220, below the view's bottom edge. The
    // huge step interval in the theme allows one scroll step, not a series.
    grid->dragTo(centreOf(0) + QPoint(0, 160));
    EXPECT_EQ(bar->value(), 40);
    bool underPointer = false;
    for (const CardGhost* ghost : grid->findChildren<CardGhost*>())
        underPointer |= ghost->isVisible() && QRect(ghost->mapToGlobal(QPoint()), ghost->size()).contains(screen);
    EXPECT_TRUE(underPointer);
    grid->endDrag();
    settle(grid);
    grid->startDrag(cards.at(1), centreOf(1));
    // With rows 76 apart the centre goes from 106 to 46. The card's top is then at 16, above the
    // visible part, which starts at 40, so the view scrolls back.
    grid->dragTo(centreOf(1) - QPoint(0, 60));
    EXPECT_EQ(bar->value(), 0);
    grid->endDrag();
    settle(grid);
}

// In edit mode a cover over the cards takes the pointer, so a press drags a card instead of
// pressing it; it is there each time edit mode starts and gone when it ends.
TEST_F(SuperGridTest, EachEditModeTakesThePointerAndLeavesItToTheCardsAfter)
{
    make({4, 4});
    // The second round shows that edit mode can be entered again after its cover has been taken
    // away.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const QPoint atFirst = grid->grid()->mapTo(grid, centreOf(0));
        // childAt() returns the deepest widget at the point, which may be the label inside the
        // card, so descendants count as the card.
        EXPECT_TRUE(grid->childAt(atFirst) == cards.at(0) || cards.at(0)->isAncestorOf(grid->childAt(atFirst)));
        grid->setEditing(true);
        QWidget* cover = grid->childAt(atFirst);
        ASSERT_NE(cover, nullptr);
        EXPECT_FALSE(cover == cards.at(0) || cards.at(0)->isAncestorOf(cover));
        // The cover lies exactly over the cards' grid.
        QTest::mousePress(cover, Qt::LeftButton, {}, centreOf(0));
        QTest::mouseMove(cover, centreOf(1));
        EXPECT_TRUE(grid->isDragging());
        QTest::mouseRelease(cover, Qt::LeftButton, {}, centreOf(1));
        settle(grid);
        EXPECT_FALSE(grid->isDragging());
        grid->setEditing(false);
        settle(grid);
        // Objects passed to deleteLater() go only when their deferred delete event is delivered,
        // so these events are sent here. A ghost that still exists must at least be hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const CardGhost* ghost : grid->findChildren<CardGhost*>())
            EXPECT_FALSE(ghost->isVisible());
    }
}

// The application lets lists be dragged with the mouse; in edit mode a press on the cards
// still drags the card it lands on, and the view around the grid stays where it is.
TEST_F(SuperGridTest, InEditModeADragInAScrollViewMovesTheCardNotTheView)
{
    // Installed on the whole application, so it is held here and removed when the test ends,
    // before it can affect later tests.
    std::unique_ptr<BaseScrollBehavior> behavior(BaseScrollBehavior::install(QCoreApplication::instance()));
    QScrollArea view;
    showInEditModeInAScrollView(view);
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The cover, not the card, lies on top in edit mode, so the mouse events are sent to it. Its
    // position is the one the cards' grid has.
    QWidget* cover = grid->childAt(grid->grid()->mapTo(grid, centreOf(0)));
    ASSERT_NE(cover, nullptr);
    QSignalSpy published(grid, &SuperGrid::itemsChanged);
    QTest::mousePress(cover, Qt::LeftButton, {}, centreOf(0));
    // A first short vertical move, the kind that would start dragging the list, before the pointer
    // goes on to the next card.
    QTest::mouseMove(cover, centreOf(0) + QPoint(0, 20));
    QTest::mouseMove(cover, centreOf(1));
    EXPECT_TRUE(grid->isDragging());
    EXPECT_FALSE(behavior->dragging());
    QCoreApplication::processEvents();  // the reorder wait of this fixture is zero
    settle(grid);
    QTest::mouseRelease(cover, Qt::LeftButton, {}, centreOf(1));
    settle(grid);
    EXPECT_EQ(bar->value(), 0);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(order(grid->items(), cards), (QList<int>{1, 0, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace veskar
