/*
 * Exercises the profiles page, its cards and its sheets against ProfilesWorld, which holds the
 * stored profiles, records what was updated, deleted or exported, and can be told to fail. Tests
 * that need clicks, keys or popups put the page in a ProfilesWindow; the others call the page or a
 * card directly. Input goes through the list's viewport at rectangles the list reports, and
 * results are read back from the world. Work that finishes later is awaited as a task or polled
 * with waitUntil. Helpers at the top and before the menu and reorder tests reduce the state to
 * something easy to compare.
 */
#include "pages/profiles/ProfilesPage.h"
#include "ProfilesWorld.h"
#include "pages/profiles/AddProfileSheet.h"
#include "pages/profiles/ProfileItem.h"
#include "pages/profiles/ProfilesListView.h"
#include "pages/profiles/ReorderProfiles.h"
#include "support/AwaitTask.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/CommonScaffold.h"
#include "widgets/GrowingTextField.h"
#include "widgets/IconButton.h"
#include "widgets/ListItem.h"
#include "widgets/NullStatus.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>

#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// Reduces the profiles to their ids in list order, so that one comparison covers both the members
// and the order.
QStringList ids(const QList<Profile>& profiles)
{
    QStringList out;
    for (const Profile& p : profiles) {
        out.append(p.id);
    }
    return out;
}

bool anyUpdating(const QList<Profile>& profiles)
{
    return std::any_of(profiles.begin(), profiles.end(), [](const Profile& p) { return p.isUpdating; });
}

// Matches part of a label's text. isVisible also needs every parent to be shown, so a label on a
// hidden page does not count.
bool windowShows(const QWidget& root, const QString& text)
{
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(text)) {
            return true;
        }
    }
    return false;
}

TEST(ProfilesPageTest, AnEmptyListShowsTheEmptyText)
{
    ProfilesWorld world;
    ProfilesPage page(world.context);
    auto* empty = page.findChild<NullStatus*>(QStringLiteral("profilesEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->label(), appLocalizations().nullProfileDesc());
    // The profile arrives after the page was built, so the card appears only if the page follows
    // the stored list.
    world.setProfiles({ProfilesWorld::file(QStringLiteral("f"))});
    EXPECT_NE(page.card(QStringLiteral("f")), nullptr);
}

TEST(ProfilesPageTest, UpdateAllGoesOnPastAFailureAndReportsItOnce)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::subscription(QStringLiteral("a"), QStringLiteral("A")),
        ProfilesWorld::file(QStringLiteral("f")), ProfilesWorld::subscription(QStringLiteral("b")),
        ProfilesWorld::subscription(QStringLiteral("c"), QStringLiteral("C"))});
    // The failure sits in the middle of the pass: a runs before it and c after it, which shows
    // whether the pass goes on.
    world.failures[QStringLiteral("b")] = QStringLiteral("Exception: HTTP 500");
    ProfilesPage page(world.context);
    awaitTask(page.updateProfiles());
    EXPECT_EQ(world.updated, (QStringList{u"a"_s, u"b"_s, u"c"_s}))
        << "file profiles are skipped; c runs after b failed";
    // One message covers the whole pass. It holds only the failed profile, as its name, a colon,
    // the reason, a space and a line end.
    ASSERT_EQ(world.services.messages.size(), 1);
    EXPECT_EQ(world.services.messages[0],
        std::pair(appLocalizations().tip(), QStringLiteral("b: Exception: HTTP 500 \n")));
    // Read from the stored list, because a mark left there would keep the card's spinner running.
    EXPECT_FALSE(anyUpdating(world.stored())) << "the failed profile's mark is cleared";
}

TEST(ProfilesPageTest, UpdateAllWithOnlyFilesShowsNothing)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::file(QStringLiteral("f"))});
    ProfilesPage page(world.context);
    awaitTask(page.updateProfiles());
    EXPECT_TRUE(world.updated.isEmpty());
    EXPECT_TRUE(world.services.messages.isEmpty());
}

TEST(ProfilesPageTest, UpdateAllIsOffWhileAPassRuns)
{
    ProfilesWorld world;
    world.setProfiles(
        {ProfilesWorld::subscription(QStringLiteral("a")), ProfilesWorld::subscription(QStringLiteral("b"))});
    // The gate holds the first update, so the pass stays at a while the button and the second call
    // are checked.
    Gate gate;
    world.gate = &gate;
    ProfilesPage page(world.context);
    const QList<QWidget*> actions = page.actions();
    auto* sync = qobject_cast<IconButton*>(actions.value(0));
    ASSERT_NE(sync, nullptr);
    // A QCoro task starts running when it is called, not when it is awaited. By the next line the
    // pass has therefore begun and is waiting at the gate.
    auto first = page.updateProfiles();
    EXPECT_TRUE(page.isUpdatingAll());
    EXPECT_FALSE(sync->isEnabled());
    // Tries both ways in, the disabled button and a direct call, as the guard must hold for each.
    QTest::mouseClick(sync, Qt::LeftButton);
    auto second = page.updateProfiles();
    EXPECT_EQ(world.updated, QStringList{u"a"_s}) << "a second press starts no second pass";
    // Has to come before the awaits, since the first pass cannot finish while the gate is shut.
    gate.open();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_EQ(world.updated, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_FALSE(page.isUpdatingAll());
    EXPECT_TRUE(sync->isEnabled());
    // The buttons were asked for outside a scaffold, so the test deletes them. It does so last, as
    // sync is one of them.
    qDeleteAll(actions);
}

/// Clicks a point of the profiles list, as a user does.
void clickList(ProfilesListView& list, const QPoint& at)
{
    // cardRect and menuRect give viewport coordinates, so their points can be used here without
    // mapping.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
}

TEST(ProfilesPageTest, TappingACardMakesItsProfileCurrent)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::file(QStringLiteral("a")), ProfilesWorld::file(QStringLiteral("b"))});
    world.f.providers->currentProfileId.set(QStringLiteral("a"));
    auto* page = new ProfilesPage(world.context);
    ProfilesWindow window(page);
    ProfilesListView& list = page->list();
    ASSERT_TRUE(list.card(QStringLiteral("a"))->selected);
    // Twenty pixels in from the corner lies on the card but clear of its menu button, which would
    // open the menu instead of picking the profile.
    clickList(list, list.cardRect(QStringLiteral("b")).topLeft() + QPoint(20, 20));
    EXPECT_EQ(world.f.providers->currentProfileId.value(), QStringLiteral("b"));
    EXPECT_TRUE(list.card(QStringLiteral("b"))->selected);
    EXPECT_FALSE(list.card(QStringLiteral("a"))->selected);
    // From the keyboard: the next card and Enter.
    list.setFocus();
    // Home moves to the first card, which is a. Moving alone picks nothing; Return does, so a
    // becomes current again.
    QTest::keyClick(&list, Qt::Key_Home);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(world.f.providers->currentProfileId.value(), QStringLiteral("a"));
}

TEST(ProfilesPageTest, TheCardsStandInAsManyColumnsAsTheWidthAllows)
{
    struct Case {
        const char* name;
        int viewWidth;
        int columns;
    };
    // 1049 and 1050 are the two sides of the step from two columns to three.
    for (const Case& c : {Case{"1049 wide", 1049, 2}, Case{"1050 wide", 1050, 3}, Case{"narrow", 349, 1}}) {
        ProfilesWorld world;
        world.f.providers->viewWidth.set(c.viewWidth);
        QList<Profile> profiles;
        for (int i = 0; i < 7; ++i) {
            profiles.append(ProfilesWorld::file(QString::number(i)));
        }
        world.setProfiles(profiles);
        auto* page = new ProfilesPage(world.context);
        // The window is never narrower than 400, so in the 349 case it is wider than the stored
        // view width. The single column then comes from that stored width and not from the window.
        ProfilesWindow window(page, QSize(std::max(c.viewWidth, 400), 700));
        ProfilesListView& list = page->list();
        // Counts the cards that share the first card's top edge. There are seven cards, more than
        // any case has columns, so the first row is full: at 1050 cards 0, 1 and 2 match and the
        // count is 3.
        int firstRow = 0;
        for (const Profile& p : profiles) {
            firstRow += list.cardRect(p.id).top() == list.cardRect(profiles[0].id).top() ? 1 : 0;
        }
        EXPECT_EQ(firstRow, c.columns) << c.name;
        EXPECT_GT(list.cardRect(QStringLiteral("1")).width(), 0) << c.name;
    }
}

// The add button floats over the list: scrolled to its end, the last card stands whole above
// the button, in either reading direction.
TEST(ProfilesPageTest, TheLastCardScrollsClearOfTheAddButton)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        ProfilesWorld world;
        QList<Profile> profiles;
        for (int i = 0; i < 12; ++i) {
            profiles.append(ProfilesWorld::file(QString::number(i)));
        }
        world.setProfiles(profiles);
        auto* page = new ProfilesPage(world.context);
        auto* scaffold = new CommonScaffold(page, Navigation::labelText(PageLabel::profiles));
        // Set on the scaffold so that the page and the button are mirrored together.
        scaffold->setLayoutDirection(direction);
        ProfilesWindow window(scaffold, QSize(1000, 640));
        page->initPageState(page);
        QCoreApplication::processEvents();
        QWidget* fab = scaffold->floatingActionButton();
        ASSERT_NE(fab, nullptr);
        ProfilesListView& list = page->list();
        list.scrollToBottom();
        // Lets the scrolling and layout settle, so that the rectangles read next are the final
        // ones.
        QCoreApplication::processEvents();
        const QRect last = list.cardRect(profiles.last().id);
        ASSERT_TRUE(list.viewport()->rect().contains(last)) << "the last card is whole in sight";
        // The card is known in viewport coordinates and the button in its parent's. Both are
        // mapped to the scaffold before they are compared.
        const QRect lastRect(list.viewport()->mapTo(scaffold, last.topLeft()), last.size());
        const QRect fabRect(fab->mapTo(scaffold, QPoint()), fab->size());
        // QRect::bottom is the last row of pixels inside the rectangle: a card at 0 that is 100
        // high gives 99. A button starting at 100 therefore passes, and one pixel of overlap
        // fails.
        EXPECT_LT(lastRect.bottom(), fabRect.top());
    }
}

TEST(ProfilesPageTest, TheMenuButtonOpensTheCardsMenuAndTheSpinnerStandsInForIt)
{
    ProfilesWorld world;
    Profile updating = ProfilesWorld::subscription(QStringLiteral("u"));
    updating.isUpdating = true;
    world.setProfiles(
        {ProfilesWorld::subscription(QStringLiteral("s")), ProfilesWorld::file(QStringLiteral("f")), updating});
    auto* page = new ProfilesPage(world.context);
    ProfilesWindow window(page);
    ProfilesListView& list = page->list();
    // The labels of the open card menu, which is closed again.
    const auto menuLabels = [&]() -> QStringList {
        QStringList labels;
        // A menu that has been closed may still be found under the navigator, so only those with
        // an open route are read. Closing each one keeps it from being counted at the next call.
        for (CommonPopupMenu* menu : window.navigator.findChildren<CommonPopupMenu*>(QStringLiteral("profileMenu"))) {
            Route* route = Route::of(menu);
            if (!route || !route->isOpen()) {
                continue;
            }
            for (const ActionItemData& item : menu->items()) {
                labels.append(item.label);
            }
            route->close();
        }
        return labels;
    };
    const AppLocalizations& texts = appLocalizations();
    clickList(list, list.menuRect(QStringLiteral("s")).center());
    // A subscription can be synced, so it has four entries; a file profile lacks that one and has
    // three.
    EXPECT_EQ(menuLabels(), (QStringList{texts.edit(), texts.sync(), texts.exportFile(), texts.delete_()}));
    clickList(list, list.menuRect(QStringLiteral("f")).center());
    EXPECT_EQ(menuLabels(), (QStringList{texts.edit(), texts.exportFile(), texts.delete_()}));
    EXPECT_EQ(world.f.providers->currentProfileId.value(), std::nullopt) << "the menu button picks no profile";
    // While a profile updates its card shows the spinner, and a press there opens no menu.
    EXPECT_TRUE(list.card(QStringLiteral("u"))->updating);
    EXPECT_TRUE(list.spinnerRuns());
    // The spinner takes the place of the menu button, so the same rectangle is pressed and has to
    // do nothing.
    clickList(list, list.menuRect(QStringLiteral("u")).center());
    EXPECT_TRUE(menuLabels().isEmpty());
    // The same ids are stored again, with u no longer marked as updating.
    world.setProfiles({ProfilesWorld::subscription(QStringLiteral("s")), ProfilesWorld::file(QStringLiteral("f")),
        ProfilesWorld::subscription(QStringLiteral("u"))});
    // repaint paints before it returns, unlike update. The spinner is checked only after the list
    // has drawn a state with nothing updating.
    list.viewport()->repaint();
    EXPECT_FALSE(list.spinnerRuns());
    clickList(list, list.menuRect(QStringLiteral("u")).center());
    EXPECT_EQ(menuLabels().size(), 4);
}

TEST(ProfilesPageTest, InARightToLeftLayoutTheCardsStartOnTheRightWithTheirMenuOnTheLeft)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::file(QStringLiteral("a")), ProfilesWorld::file(QStringLiteral("b"))});
    auto* page = new ProfilesPage(world.context);
    page->setLayoutDirection(Qt::RightToLeft);
    ProfilesWindow window(page);
    ProfilesListView& list = page->list();
    const QRect first = list.cardRect(QStringLiteral("a"));
    // Only the direction differs from the usual layout: the first card in order has to have the
    // larger x.
    EXPECT_GT(first.left(), list.cardRect(QStringLiteral("b")).left()) << "the first card is on the right";
    const QRect menu = list.menuRect(QStringLiteral("a"));
    EXPECT_LT(menu.center().x(), first.center().x());
    clickList(list, menu.center());
    // Polls for the menu, and asks its route as well, since the widget existing does not mean that
    // it is open.
    EXPECT_TRUE(waitUntil([&] {
        auto* open = window.navigator.findChild<CommonPopupMenu*>(QStringLiteral("profileMenu"));
        return open && Route::of(open)->isOpen();
    }));
    EXPECT_EQ(world.f.providers->currentProfileId.value(), std::nullopt);
}

TEST(ProfilesPageTest, AMenuEntryRunsOnItsCard)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::file(QStringLiteral("f"))});
    auto* page = new ProfilesPage(world.context);
    ProfilesWindow window(page);
    ProfilesListView& list = page->list();
    clickList(list, list.menuRect(QStringLiteral("f")).center());
    auto* menu = window.navigator.findChild<CommonPopupMenu*>(QStringLiteral("profileMenu"));
    ASSERT_NE(menu, nullptr);
    // Deleting asks first, so the answer must be in place before the entry runs.
    world.services.answer = true;
    // Calls the entry's handler directly, so this covers what the entry does and not how the popup
    // is pressed. Delete is the last entry.
    menu->items().last().onPressed();
    EXPECT_TRUE(waitUntil([&] { return world.deleted == QStringList{u"f"_s}; }));
    EXPECT_EQ(page->card(QStringLiteral("f")), nullptr);
}

// The open card menu (shown, on an open route), or none.
CommonPopupMenu* openMenu(Navigator& navigator)
{
    for (CommonPopupMenu* menu : navigator.findChildren<CommonPopupMenu*>(QStringLiteral("profileMenu"))) {
        Route* route = Route::of(menu);
        // Finding the name is not enough, as a closed menu may still be a child. Its route must be
        // open and the widget shown.
        if (route && route->isOpen() && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

// The card menu by keys alone: the current card's menu opens with the menu key or Shift+F10 and
// takes the focus; the arrows move round its entries, Enter or Space chooses one, Escape closes it
// with the focus back on the card. The arrows between cards follow the reading order, mirrored
// right to left.
TEST(ProfilesPageTest, TheCardMenuOpensMovesChoosesAndClosesByKeys)
{
    // The keys vary together with the direction, so four runs cover both ways to open the menu and
    // all three keys that choose. nextCard is the arrow that leads forward: Right from left to
    // right, Left when mirrored.
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        Qt::Key open;
        Qt::KeyboardModifiers modifiers;
        Qt::Key nextCard;
        Qt::Key choose;
    };
    const Case cases[] = {
        {"menu key, left to right", Qt::LeftToRight, Qt::Key_Menu, Qt::NoModifier, Qt::Key_Right, Qt::Key_Return},
        {"Shift+F10, left to right", Qt::LeftToRight, Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Right, Qt::Key_Space},
        {"menu key, right to left", Qt::RightToLeft, Qt::Key_Menu, Qt::NoModifier, Qt::Key_Left, Qt::Key_Enter},
        {"Shift+F10, right to left", Qt::RightToLeft, Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Left, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfilesWorld world;
        world.setProfiles({ProfilesWorld::file(QStringLiteral("f")), ProfilesWorld::subscription(QStringLiteral("s"))});
        world.services.answer = true;
        auto* page = new ProfilesPage(world.context);
        page->setLayoutDirection(c.direction);
        ProfilesWindow window(page);
        window.navigator.activateWindow();
        // QApplication reports a focus widget only while one of its windows is active, so the
        // focus checks below depend on this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
        ProfilesListView& list = page->list();
        list.setFocus(Qt::TabFocusReason);
        // Starts from a known card, so that one arrow press has to end on row 1.
        list.setCurrentIndex(list.model()->index(0, 0));
        // To the second card, the subscription, in reading order.
        QTest::keyClick(&list, c.nextCard);
        ASSERT_EQ(list.currentIndex().row(), 1);

        // Opened and closed again: the focus is back on the same card.
        QTest::keyClick(&list, c.open, c.modifiers);
        CommonPopupMenu* menu = openMenu(window.navigator);
        ASSERT_NE(menu, nullptr) << "the key opens the current card's menu";
        const AppLocalizations& texts = appLocalizations();
        QStringList labels;
        for (const ActionItemData& item : menu->items()) {
            labels.append(item.label);
        }
        EXPECT_EQ(labels, (QStringList{texts.edit(), texts.sync(), texts.exportFile(), texts.delete_()}))
            << "the subscription's menu";
        // The menu must hold the focus itself, or the arrow keys would go on moving between the
        // cards.
        EXPECT_EQ(QApplication::focusWidget(), menu);
        EXPECT_EQ(menu->currentIndex(), 0);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return openMenu(window.navigator) == nullptr; }));
        EXPECT_EQ(QApplication::focusWidget(), &list);
        EXPECT_EQ(list.currentIndex().row(), 1);
        // Escape must not choose the entry that was current.
        EXPECT_TRUE(world.deleted.isEmpty());

        // Opened again: Down goes round past the last entry, Up back to Delete, which is chosen.
        QTest::keyClick(&list, c.open, c.modifiers);
        // Fetched again, because the earlier pointer belongs to the menu that was closed.
        menu = openMenu(window.navigator);
        ASSERT_NE(menu, nullptr);
        // With four entries the index goes 0, 1, 2, 3 and back to 0. One Up from there goes round
        // the other way to 3, which is Delete.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        EXPECT_EQ(menu->currentIndex(), 0) << "Down goes round from the last entry to the first";
        QTest::keyClick(menu, Qt::Key_Up);
        EXPECT_EQ(menu->currentIndex(), 3);
        QTest::keyClick(menu, c.choose);
        // The list must hold s alone, which shows both that the menu belonged to the second card
        // and that the entry ran once.
        EXPECT_TRUE(waitUntil([&] { return world.deleted == QStringList{u"s"_s}; })) << "Delete ran on its card";
        EXPECT_EQ(openMenu(window.navigator), nullptr);
    }
}

// A screen reader reads the open menu as a popup menu of entries named as they read.
TEST(ProfilesPageTest, TheCardMenusEntriesAreNamedForScreenReaders)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::file(QStringLiteral("f"))});
    auto* page = new ProfilesPage(world.context);
    ProfilesWindow window(page);
    ProfilesListView& list = page->list();
    clickList(list, list.menuRect(QStringLiteral("f")).center());
    CommonPopupMenu* menu = openMenu(window.navigator);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
    // The counts have to agree, so nothing but the entries is announced as a child.
    ASSERT_EQ(iface->childCount(), menu->items().size());
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* entry = iface->child(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->role(), QAccessible::MenuItem);
        EXPECT_EQ(entry->text(QAccessible::Name), menu->items().at(i).label);
        // A screen reader moves between entries by index, so looking a child up must lead back to
        // the place it came from.
        EXPECT_EQ(iface->indexOfChild(entry), i);
        ASSERT_NE(entry->actionInterface(), nullptr);
        EXPECT_EQ(entry->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    // Pressed by the tool: the last entry, Delete, runs on its card.
    world.services.answer = true;
    // Takes the path a screen reader uses, with no mouse or key event, and must end in the same
    // handler.
    iface->child(iface->childCount() - 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(waitUntil([&] { return world.deleted == QStringList{u"f"_s}; }));
}

TEST(ProfilesPageTest, TheGridFollowsTheViewWidth)
{
    ProfilesWorld world;
    world.setProfiles({ProfilesWorld::file(QStringLiteral("a"))});
    // No page is built here. The column count comes from the selector alone, at the same widths
    // where the page changes its layout.
    world.f.providers->viewWidth.set(1049);
    EXPECT_EQ(world.f.selectors->profilesSelectorState.value().columns, 2);
    world.f.providers->viewWidth.set(1050);
    EXPECT_EQ(world.f.selectors->profilesSelectorState.value().columns, 3);
}

/// The reorder sheet of a page over profiles a, b and c, opened by the page's sort button.
struct OpenReorder {
    // Members are initialised in the order they are declared, so world is ready when withProfiles
    // fills it, and page is ready when window takes it.
    OpenReorder() : page(withProfiles(world)), window(page)
    {
        // The task is kept because it ends only when the sheet is gone, and a test can await that.
        showing = page->showReorder();
        waitUntil([&] { return (sheet = window.navigator.findChild<ReorderProfiles*>()) != nullptr; });
        // The sheet can be found before it is laid out, and a drag needs handles with real
        // positions. If a wait runs out nothing is reported here, so the tests check sheet
        // themselves.
        waitUntil([&] { return sheet && sheet->handle(0) && sheet->handle(0)->isVisible(); });
    }

    /// Takes row `from` by its handle and lets it go over row `onto`, moving the pointer as a
    /// hand would (every event goes to the handle that was pressed, where it is then).
    void drag(int from, int onto)
    {
        QWidget* handle = sheet->handle(from);
        QWidget* target = sheet->handle(onto);
        const QPoint start = handle->mapTo(sheet, handle->rect().center());
        // Goes half a handle's height past the target's centre in the direction of travel, so that
        // the row clearly passes its neighbour. With a handle 40 high that is 20 pixels further
        // down, or up when moving up, and none when the row stays.
        const int past = onto > from ? target->height() / 2 : onto < from ? -target->height() / 2 : 0;
        const QPoint end = target->mapTo(sheet, target->rect().center()) + QPoint(0, past);
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(sheet, start));
        constexpr int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            // The points are worked out in the sheet and mapped to the handle each time, because
            // the handle may travel with its row. Over 120 pixels the stops are 20, 40 and so on
            // up to 120, so the last step lands exactly on end.
            QTest::mouseMove(handle, handle->mapFrom(sheet, start + (end - start) * i / steps));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(sheet, end));
    }

    // Static because it runs while the object is still being built. It needs only the world, which
    // has to hold the profiles before the page is made.
    static ProfilesPage* withProfiles(ProfilesWorld& world)
    {
        world.setProfiles({ProfilesWorld::file(QStringLiteral("a")), ProfilesWorld::file(QStringLiteral("b")),
            ProfilesWorld::file(QStringLiteral("c"))});
        return new ProfilesPage(world.context);
    }

    ProfilesWorld world;
    ProfilesPage* page;
    ProfilesWindow window;
    std::optional<QCoro::Task<void>> showing;
    ReorderProfiles* sheet = nullptr;
};

TEST(ProfilesPageTest, ARowDraggedByItsHandleTakesItsNewPlace)
{
    struct Case {
        int from;
        int onto;
        QStringList order;
    };
    // The dragged row takes the target's place and the rows between close up: 0 onto 2 turns a, b,
    // c into b, c, a. In the last row the handle is pressed and let go without moving, which must
    // change nothing.
    const Case cases[] = {
        {0, 2, {u"b"_s, u"c"_s, u"a"_s}},
        {2, 0, {u"c"_s, u"a"_s, u"b"_s}},
        {1, 2, {u"a"_s, u"c"_s, u"b"_s}},
        {1, 1, {u"a"_s, u"b"_s, u"c"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " onto " << c.onto);
        OpenReorder reorder;
        ASSERT_NE(reorder.sheet, nullptr);
        for (int row = 0; row < 3; ++row) {
            ASSERT_TRUE(reorder.sheet->handle(row)->isVisible()) << "every row shows its handle";
        }
        reorder.drag(c.from, c.onto);
        // No row is held once the button is up.
        EXPECT_EQ(reorder.sheet->draggedRow(), -1);
        EXPECT_EQ(ids(reorder.sheet->profiles()), c.order);
        // The rows show the new order too, and a second drag starts from it.
        reorder.drag(0, 0);
        EXPECT_EQ(ids(reorder.sheet->profiles()), c.order);
    }
}

TEST(ProfilesPageTest, ARowIsDraggedOnlyByItsHandle)
{
    OpenReorder reorder;
    ASSERT_NE(reorder.sheet, nullptr);
    // The handle's parent is the row, so the press lands beside the handle on the row itself.
    QWidget* row = reorder.sheet->handle(0)->parentWidget();
    const QPoint title(row->width() / 4, row->height() / 2);
    QTest::mousePress(row, Qt::LeftButton, {}, title);
    // Three row heights down is beyond the last row, so if the press had picked the row up, the
    // order would have changed.
    QTest::mouseMove(row, title + QPoint(0, 3 * row->height()));
    QTest::mouseRelease(row, Qt::LeftButton, {}, title + QPoint(0, 3 * row->height()));
    EXPECT_EQ(reorder.sheet->draggedRow(), -1);
    EXPECT_EQ(ids(reorder.sheet->profiles()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

TEST(ProfilesPageTest, TheReorderSheetStoresTheNewOrderOnlyOnConfirm)
{
    for (const bool confirm : {true, false}) {
        OpenReorder reorder;
        ASSERT_NE(reorder.sheet, nullptr);
        reorder.drag(0, 2);
        if (confirm) {
            QTest::mouseClick(reorder.sheet->findChild<QPushButton*>(QStringLiteral("reorderConfirm")), Qt::LeftButton);
        } else {
            // Closing the route stands for any way of leaving the sheet without confirming.
            Route::of(reorder.sheet)->close();
        }
        // Whatever is going to be stored has been stored once this task ends, so both outcomes can
        // be checked after it.
        awaitTask(std::move(*reorder.showing));
        EXPECT_EQ(ids(reorder.world.stored()),
            confirm ? (QStringList{u"b"_s, u"c"_s, u"a"_s}) : (QStringList{u"a"_s, u"b"_s, u"c"_s}))
            << confirm;
        // Checked as well as the order, because storing the old order again would look the same in
        // the list.
        EXPECT_EQ(reorder.world.reorders, confirm ? 1 : 0);
    }
}

TEST(ProfilesPageTest, TheAddSheetHandsEachWayToTheApplication)
{
    ProfilesWorld world;
    auto* page = new ProfilesPage(world.context);
    ProfilesWindow window(page);
    page->showAddSheet();
    AddProfileSheet* sheet = nullptr;
    // The sheet appears some time after the call, so the pointer is set by the search inside the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return (sheet = window.navigator.findChild<AddProfileSheet*>()) != nullptr; }));
    sheet->findChild<ListItem*>(QStringLiteral("addFromQrCode"))->activate();
    sheet->findChild<ListItem*>(QStringLiteral("addFromFile"))->activate();
    EXPECT_EQ(world.qrPicks, 1);
    EXPECT_EQ(world.filePicks, 1);
    // The link dialog: an empty submit stays; the text goes on exactly as typed.
    auto linking = sheet->addFromLink();
    UrlFormDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.navigator.findChild<UrlFormDialog*>()) != nullptr; }));
    auto* submit = dialog->findChild<QPushButton*>(QStringLiteral("submitButton"));
    QTest::mouseClick(submit, Qt::LeftButton);
    EXPECT_TRUE(Route::of(dialog)->isOpen());
    // The spaces at both ends are there on purpose: they must reach the application untrimmed.
    dialog->findChild<GrowingTextField*>(QStringLiteral("urlField"))
        ->setText(QStringLiteral(" https://sub.example/x "));
    QTest::mouseClick(submit, Qt::LeftButton);
    awaitTask(std::move(linking));
    EXPECT_EQ(world.addedLinks, QStringList{u" https://sub.example/x "_s});
}

// The card.

TEST(ProfileItemTest, ASubscriptionShowsItsUseAndTheBackgroundHintFollowsTheSync)
{
    ProfilesWorld world;
    Profile sub = ProfilesWorld::subscription(QStringLiteral("s"), QStringLiteral("Sub"));
    // The first two numbers add up to 536870912, which reads as 512 MB and is half of the third,
    // hence the fraction 0.5. The final 0 means no end date and shows as infinite time.
    sub.subscriptionInfo = SubscriptionInfo{268435456, 268435456, 1073741824, 0};
    world.setProfiles({sub});
    ProfilesPage page(world.context);
    // Asks the list again on every call and returns a copy, so each check sees the card as it is
    // after the latest change.
    const auto card = [&] {
        return *page.list().card(QStringLiteral("s"));
    };
    EXPECT_EQ(card().name, QStringLiteral("Sub"));
    ASSERT_TRUE(card().usage.has_value());
    EXPECT_EQ(card().usage->text, QStringLiteral("512 MB / 1024 MB · ") + appLocalizations().infiniteTime());
    EXPECT_DOUBLE_EQ(card().usage->fraction, 0.5);
    EXPECT_TRUE(card().hint.isEmpty());
    SubscriptionUpdateState state;
    state.phase = SubscriptionUpdatePhase::downloading;
    state.silent = true;
    // The hint is tied to a card by its address, so the state has to carry this profile's url.
    state.subscribeUrl = sub.url;
    world.sync.set(state);
    EXPECT_EQ(card().hint, appLocalizations().backgroundUpdating());
    // Only the phase changes. The state is still silent and still names this address, so the phase
    // alone must be enough to take the hint away.
    state.phase = SubscriptionUpdatePhase::idle;
    world.sync.set(state);
    EXPECT_TRUE(card().hint.isEmpty());
}

TEST(ProfileItemTest, AFailedSyncClearsTheUpdatingMarkAndSaysWhy)
{
    ProfilesWorld world;
    const Profile sub = ProfilesWorld::subscription(QStringLiteral("s"));
    world.setProfiles({sub});
    world.failures[QStringLiteral("s")] = QStringLiteral("download failed");
    QWidget host;
    // The card is declared after its parent and so destroyed first. The other way round the parent
    // would delete a child that lives on the stack.
    ProfileItem card(world.context, sub, &host);
    awaitTask(card.sync());
    EXPECT_EQ(world.updated, QStringList{u"s"_s});
    EXPECT_FALSE(world.storedProfile(QStringLiteral("s"))->isUpdating);
    // A single sync reports the bare reason, without the profile name that the message for
    // updating all puts in front.
    EXPECT_EQ(world.services.messages,
        (QList<std::pair<QString, QString>>{{appLocalizations().tip(), QStringLiteral("download failed")}}));
}

TEST(ProfileItemTest, DeletingAsksFirst)
{
    ProfilesWorld world;
    const Profile file = ProfilesWorld::file(QStringLiteral("f"));
    world.setProfiles({file});
    QWidget host;
    ProfileItem card(world.context, file, &host);
    // A refusal comes first on the same card, so the later deletion also shows that a No does not
    // disable the action.
    world.services.answer = false;
    awaitTask(card.remove());
    EXPECT_TRUE(world.deleted.isEmpty());
    world.services.answer = true;
    awaitTask(card.remove());
    EXPECT_EQ(world.deleted, QStringList{u"f"_s});
    // Two calls and two questions: an earlier answer is not remembered.
    EXPECT_EQ(world.services.questions.size(), 2);
}

TEST(ProfileItemTest, ExportingAMissingFileSaysSoAndExportsNothing)
{
    ProfilesWorld world;
    const Profile file = ProfilesWorld::file(QStringLiteral("f"));
    world.setProfiles({file});
    auto* host = new QWidget;
    auto* card = new ProfileItem(world.context, file, host);
    // The message about the missing file is shown as a label on screen, so this card needs a
    // scaffold in a window to show it in.
    ProfilesWindow window(new CommonScaffold(host));
    // Said in the user's language.
    AppLocalizations::load(LocaleRecord{u"fa"_s, std::nullopt, std::nullopt});
    awaitTask(card->exportFile());
    EXPECT_TRUE(world.exports.isEmpty());
    EXPECT_TRUE(world.services.toasts.isEmpty()) << "no success is reported";
    // Looks for part of the Persian wording, which an untranslated message would not contain.
    EXPECT_TRUE(waitUntil(
        [&] { return windowShows(window.navigator, u"\u0641\u0627\u06cc\u0644\u06cc \u0646\u06cc\u0633\u062a"_s); }));
    // The loaded language is shared by the whole process, so it is put back before the remaining
    // checks and later tests.
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
    // With the file there, it is exported under the profile's name.
    world.files[QStringLiteral("f")] = "proxies: []\n";
    // The same card now succeeds, so the file is looked up at each export and the earlier failure
    // leaves nothing behind.
    awaitTask(card->exportFile());
    ASSERT_EQ(world.exports.size(), 1);
    EXPECT_EQ(world.exports[0].first, QStringLiteral("f"));
    EXPECT_EQ(world.services.toasts, QStringList{appLocalizations().exportSuccess()});
}

}  // namespace
}  // namespace veskar
