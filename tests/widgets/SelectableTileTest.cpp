/*
 * Checks single selectable tiles and the group that makes a row of them one keyboard stop. A tile
 * reports a tap through its callback; the screen class used here records the choice and builds all
 * its tiles anew, so focus and ring have to outlive the tiles they were on. The group tests enter
 * with Tab from the button before, send keys to whatever has the focus, and then read the recorded
 * choice, the ringed tile or the text a screen reader gets. They need an active window, because
 * key focus depends on it.
 */
#include "widgets/SelectableTile.h"
#include "TestSupport.h"
#include "widgets/FocusRing.h"
#include "widgets/IconView.h"
#include "widgets/SelectableTileGroup.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace veskar {
namespace {

TEST(SelectableTile, ATapChoosesATappableTileAndOnlyAChosenTileHasACheck)
{
    // Whether a tile is chosen does not stop it from being tapped: the chosen tile still reports
    // its tap, and it is left to the callback to decide what that means.
    const struct {
        const char* name;
        bool selected;
        bool tappable;
        Qt::MouseButton button;
        int taps;
    } cases[] = {
        {"a tile not chosen", false, true, Qt::LeftButton, 1},
        {"the chosen tile", true, true, Qt::LeftButton, 1},
        {"a tile waiting for its data", false, false, Qt::LeftButton, 0},
        {"the right button", false, true, Qt::RightButton, 0},
    };
    for (const auto& c : cases) {
        int taps = 0;
        auto tile = std::make_unique<SelectableTile>(c.selected, [&taps] { ++taps; });
        tile->setTappable(c.tappable);
        tile->resize(120, 60);
        tile->show();
        QTest::mouseClick(tile.get(), c.button, Qt::NoModifier, QPoint(60, 30));
        EXPECT_EQ(taps, c.taps) << c.name;
        // The cursor depends on whether the tile can be tapped, not on the button used: the case
        // with the right button still expects the pointing hand.
        EXPECT_EQ(tile->cursor().shape(), c.tappable ? Qt::PointingHandCursor : Qt::ArrowCursor) << c.name;
        // makeCheck gives null for a tile that is not chosen. The icon has no parent to delete it
        // here, so the test takes ownership.
        std::unique_ptr<IconView> check(tile->makeCheck(QStringLiteral("checked"), 16));
        EXPECT_EQ(check != nullptr, c.selected) << c.name;
        if (check) {
            EXPECT_EQ(check->objectName(), QStringLiteral("checked")) << c.name;
        }
    }
}

/// A screen with a row of tiles between two buttons that, as the real screens do, makes its tiles
/// anew after each choice.
class TilesScreen {
public:
    // The tiles lie between two buttons so that Tab and Backtab have a place to come from and to
    // go to. An empty chosenAtFirst means that no tile starts out chosen.
    explicit TilesScreen(std::vector<bool> tappable, std::optional<int> chosenAtFirst = std::nullopt)
        : m_tappable(std::move(tappable)), chosen(chosenAtFirst)
    {
        auto* column = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"));
        group = new SelectableTileGroup;
        row = new QHBoxLayout(group);
        after = new QPushButton(QStringLiteral("After"));
        column->addWidget(before);
        column->addWidget(group);
        column->addWidget(after);
        rebuild();
        window.resize(480, 200);
    }

    // Replaces all tiles, at first and after each choice. The old ones are hidden and deleted
    // later rather than at once, because a choice calls this from the callback of one of those
    // tiles: deleting it here would destroy the object and the function still running.
    void rebuild()
    {
        for (SelectableTile* tile : group->tiles()) {
            tile->hide();
            tile->deleteLater();
        }
        for (int i = 0; i < int(m_tappable.size()); ++i) {
            // An empty chosen compares unequal to every index, so no tile is then marked. The
            // callback stores the index before rebuilding, since rebuild reads it to mark the new
            // tile; the other way round the mark would lag one choice behind.
            auto* tile = new SelectableTile(chosen == i, [this, i] {
                chosen = i;
                rebuild();
            });
            tile->setObjectName(QStringLiteral("tile%1").arg(i));
            // This text is also what the group is expected to give a screen reader for the tile.
            auto* text = new QLabel(QStringLiteral("Tile %1").arg(i));
            (new QVBoxLayout(tile))->addWidget(text);
            tile->setTappable(m_tappable.at(size_t(i)));
            tile->setMinimumSize(80, 60);
            row->addWidget(tile);
        }
    }

    // Returns false if the window does not become active in time. Callers assert on it, as without
    // an active window there is no focus widget to send keys to.
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    /// The tile that shows the focus ring once painted; -1 when none does.
    int ringed() const
    {
        // Grabbing a tile forces it to paint, and the ring can be asked about only after that. The
        // first ringed tile is returned.
        const QList<SelectableTile*> tiles = group->tiles();
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            tiles.at(i)->grab();
            if (FocusRing::shown(*tiles.at(i))) {
                return int(i);
            }
        }
        return -1;
    }

    QWidget window;
    QPushButton* before = nullptr;
    SelectableTileGroup* group = nullptr;
    QHBoxLayout* row = nullptr;
    QPushButton* after = nullptr;

private:
    std::vector<bool> m_tappable;

public:
    // Written by the tiles' callbacks and read by the tests as the outcome; empty until a choice
    // is made.
    std::optional<int> chosen;
};

// Keys on the tiles reached with Tab: the arrows move the choice in reading order (left and right
// turned round right to left), skip what cannot be chosen and stop at either end; Space and Enter
// choose the tile the ring is on.
TEST(SelectableTileGroup, KeysMoveAndMakeTheChoice)
{
    // While none is chosen, the first tile that can be chosen counts as the current one: Space
    // takes it, and Down goes on from it, from 0 to 1. Down, Down, Up from 0 passes through 1 and
    // 2 and ends at 1. With the middle of three tiles not tappable, Right goes from 0 straight to
    // 2.
    const struct {
        const char* name;
        bool rightToLeft;
        std::vector<bool> tappable;
        std::optional<int> chosen;
        std::vector<Qt::Key> keys;
        std::optional<int> expected;
    } cases[] = {
        {"Space chooses the first while none is chosen", false, {true, true, true}, std::nullopt, {Qt::Key_Space}, 0},
        {"Enter chooses the first while none is chosen", false, {true, true, true}, std::nullopt, {Qt::Key_Return}, 0},
        {"the first tile that can be chosen is the current one", false, {false, true, true}, std::nullopt,
            {Qt::Key_Enter}, 1},
        {"Down moves on from the first while none is chosen", false, {true, true, true}, std::nullopt, {Qt::Key_Down},
            1},
        {"Right moves the choice on", false, {true, true, true}, 0, {Qt::Key_Right}, 1},
        {"Left moves the choice back", false, {true, true, true}, 2, {Qt::Key_Left}, 1},
        {"right to left, Left moves the choice on", true, {true, true, true}, 0, {Qt::Key_Left}, 1},
        {"right to left, Right moves the choice back", true, {true, true, true}, 2, {Qt::Key_Right}, 1},
        {"Up and Down follow the reading order", false, {true, true, true}, 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
            1},
        {"a tile that cannot be chosen is skipped", false, {true, false, true}, 0, {Qt::Key_Right}, 2},
        {"at the end the choice stays", false, {true, true, true}, 2, {Qt::Key_Right, Qt::Key_Down}, 2},
        {"at the start the choice stays", false, {true, true, true}, 0, {Qt::Key_Left, Qt::Key_Up}, 0},
        {"Space keeps the choice made", false, {true, true, true}, 2, {Qt::Key_Space}, 2},
    };
    for (const auto& c : cases) {
        // Made before the screen and therefore destroyed after it, so the reading direction holds
        // for the screen's whole life.
        ScopedPersian persian(c.rightToLeft);
        TilesScreen screen(c.tappable, c.chosen);
        ASSERT_TRUE(screen.show()) << c.name;
        // The group is entered with a real Tab key instead of setFocus, which also shows that it
        // follows the button in the tab order.
        screen.before->setFocus();
        QTest::keyClick(screen.before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), screen.group) << c.name;
        for (const Qt::Key key : c.keys) {
            // The focus widget is asked for again for each key, because the key before may have
            // replaced the tiles. Handling events in between lets the new row settle before the
            // next key.
            QTest::keyClick(QApplication::focusWidget(), key);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(screen.chosen, c.expected) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), screen.group) << c.name << ": the focus stays on the tiles";
        // The ring is on the chosen tile, or on the current one while none is chosen.
        const int current =
            c.expected.value_or(int(std::find(c.tappable.begin(), c.tappable.end(), true) - c.tappable.begin()));
        EXPECT_EQ(screen.ringed(), current) << c.name;
    }
}

// A screen reader hears the tile the arrows are on: the group's description is the current
// tile's text, and "Selected" with it once that tile is the chosen one.
TEST(SelectableTileGroup, AScreenReaderHearsTheTileTheArrowsAreOn)
{
    const struct {
        const char* name;
        bool rightToLeft;
        std::optional<int> chosen;
        std::vector<Qt::Key> keys;
        QString tile;
        bool isChosen;
    } cases[] = {
        {"none chosen: the first", false, std::nullopt, {}, QStringLiteral("Tile 0"), false},
        {"the chosen one", false, 1, {}, QStringLiteral("Tile 1"), true},
        {"Right moves on", false, 0, {Qt::Key_Right}, QStringLiteral("Tile 1"), true},
        {"Down and Up", false, 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, QStringLiteral("Tile 1"), true},
        {"right to left, Left moves on", true, 0, {Qt::Key_Left}, QStringLiteral("Tile 1"), true},
    };
    for (const auto& c : cases) {
        ScopedPersian persian(c.rightToLeft);
        TilesScreen screen({true, true, true}, c.chosen);
        ASSERT_TRUE(screen.show()) << c.name;
        screen.before->setFocus();
        QTest::keyClick(screen.before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), screen.group) << c.name;
        for (const Qt::Key key : c.keys) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCoreApplication::processEvents();
        }
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(screen.group);
        ASSERT_TRUE(reader) << c.name;
        // The word comes from the localization in force, so the expectation also holds in the
        // right-to-left case. For the chosen tile 1 in English the whole text is "Tile 1,
        // Selected".
        const QString heard = c.isChosen
            ? c.tile + QStringLiteral(", ") + appLocalizations().lookupKey(QStringLiteral("selected"))
            : c.tile;
        EXPECT_EQ(reader->text(QAccessible::Description), heard) << c.name;
    }
}

// The tiles are one Tab stop, which shows its focus only while it has it; a group with nothing
// to choose is no stop at all.
TEST(SelectableTileGroup, IsOneTabStopThatShowsItsFocus)
{
    // Tile 1 is chosen from the start, yet no ring shows until the group has the focus: being
    // chosen and being ringed are separate. A single Tab then leaves the group in spite of its
    // three tiles, and Backtab returns to the group as a whole.
    TilesScreen screen({true, true, true}, 1);
    ASSERT_TRUE(screen.show());
    screen.before->setFocus();
    EXPECT_EQ(screen.ringed(), -1);
    QTest::keyClick(screen.before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen.group);
    EXPECT_EQ(screen.ringed(), 1);
    QTest::keyClick(screen.group, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen.after);
    EXPECT_EQ(screen.ringed(), -1);
    QTest::keyClick(screen.after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), screen.group);

    // With no tile that can be chosen the group refuses the focus, so Tab goes from the button
    // before straight to the one after.
    TilesScreen waiting({false, false});
    ASSERT_TRUE(waiting.show());
    waiting.before->setFocus();
    QTest::keyClick(waiting.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), waiting.after);
}

}  // namespace
}  // namespace veskar
