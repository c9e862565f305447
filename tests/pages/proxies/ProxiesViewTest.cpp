/*
 * Runs the proxies page in a real window and checks what the user sees together with the state it
 * writes back. Each test fills the groups through ProxiesWorld, puts a ProxiesTabFragment in a
 * NavigatorWindow, lets events run, and then reads the tab bar, the group's ProxyGroupView or the
 * selectors. Changes travel both ways: a new tab sets the current group name, and new groups
 * relabel or rebuild the tabs. Scroll offsets live in a map outside the page, so they outlast it.
 */
#include "ProxiesWorld.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "pages/proxies/ProxyGroupView.h"
#include "widgets/BaseScrollBehavior.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"
#include "widgets/SettingTextCard.h"

#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// The fixture gives each test its own theme scope, groups and offsets, so nothing chosen or
// scrolled in one test reaches the next.
class ProxiesViewTest : public ::testing::Test, public ProxiesWorld {
protected:
    ScopedTheme scoped{instantRoutes()};
    // Scroll offsets by group name. Each page gets a pointer to this map, so it must outlive them;
    // as a member it does, since the windows are locals of the test bodies.
    QMap<QString, double> positions;

    // Shows the page as the root and runs one round of events, enough for the first tab to be
    // read. Tests that check state written back by the page call settle afterwards.
    ProxiesTabFragment* open(NavigatorWindow& host, std::optional<QString> initial = std::nullopt)
    {
        auto* view = new ProxiesTabFragment(context(), &positions, std::move(initial));
        host.navigator.setRootPage(view);
        QCoreApplication::processEvents();
        return view;
    }

    /// Ten groups whose tabs are too wide for a narrow sheet together.
    void setTenWideGroups()
    {
        QList<Group> groups;
        for (int i = 0; i < 10; ++i) {
            groups.append(group(u"Streaming group %1"_s.arg(i), {u"HK"_s}));
        }
        setGroups(groups);
    }

    // Handling one event can queue more work, such as a layout after a state change, so one pass
    // may not be enough. Three passes is a fixed bound, and it does not wait for timers with a
    // real delay.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(ProxiesViewTest, TheInitialGroupIsShownFirstAndBecomesTheCurrentOne)
{
    // Proxy is made current on purpose: finding Streaming as the current group later proves that
    // the page wrote its opening tab back to the state.
    setGroups({group(u"Proxy"_s, {u"HK"_s}), group(u"Streaming"_s, {u"JP"_s}), group(u"Media"_s, {u"SG"_s})});
    setCurrentGroupName(u"Proxy"_s);
    NavigatorWindow host(new QWidget);
    ProxiesTabFragment* view = open(host, u"Streaming"_s);
    EXPECT_EQ(view->currentIndex(), 1);
    settle();
    EXPECT_EQ(currentGroupName(), u"Streaming"_s);
    // A null here would crash the next line, so the test stops at this point instead.
    ASSERT_NE(view->groupView(1), nullptr);
    EXPECT_EQ(view->groupView(1)->shownProxies().constFirst().name, u"JP"_s);

    // A tap on another tab makes it the current group.
    view->tabBar()->setCurrentIndex(2);
    settle();
    EXPECT_EQ(currentGroupName(), u"Media"_s);
}

// No current group is set beforehand, so Proxy can only have become current because the page
// opened on tab 0 and stored its name.
TEST_F(ProxiesViewTest, AnUnknownInitialGroupWithoutACurrentOneOpensTheFirst)
{
    setGroups({group(u"Proxy"_s, {u"HK"_s}), group(u"Media"_s, {u"SG"_s})});
    NavigatorWindow host(new QWidget);
    ProxiesTabFragment* view = open(host, u"Gone"_s);
    EXPECT_EQ(view->currentIndex(), 0);
    settle();
    EXPECT_EQ(currentGroupName(), u"Proxy"_s);
}

TEST_F(ProxiesViewTest, SameLengthKeepsThePositionAndANewLengthReselectsByName)
{
    setGroups({group(u"A"_s, {u"HK"_s}), group(u"B"_s, {u"JP"_s}), group(u"C"_s, {u"SG"_s})});
    NavigatorWindow host(new QWidget);
    ProxiesTabFragment* view = open(host);
    view->tabBar()->setCurrentIndex(2);
    settle();
    ASSERT_EQ(currentGroupName(), u"C"_s);

    // Other names, same count: the tab stays where it is and shows the new name.
    setGroups({group(u"X"_s, {u"HK"_s}), group(u"Y"_s, {u"JP"_s}), group(u"Z"_s, {u"SG"_s})});
    settle();
    EXPECT_EQ(view->currentIndex(), 2);
    EXPECT_EQ(view->tabBar()->tabText(2), u"Z"_s);

    // One more group: the tabs are made again and the current group's tab is chosen.
    setCurrentGroupName(u"Y"_s);
    // The current name is set before the list grows because the rebuild selects by it: Y is at
    // index 2 of W, X, Y, Z.
    setGroups({group(u"W"_s, {u"HK"_s}), group(u"X"_s, {u"HK"_s}), group(u"Y"_s, {u"JP"_s}), group(u"Z"_s, {u"SG"_s})});
    settle();
    EXPECT_EQ(view->tabBar()->count(), 4);
    EXPECT_EQ(view->currentIndex(), 2);
}

TEST_F(ProxiesViewTest, NoGroupsShowTheEmptyStateAndBuiltInsAnEmptyGrid)
{
    // No groups have been set yet, so the page opens in its empty state.
    NavigatorWindow host(new QWidget);
    ProxiesTabFragment* view = open(host);
    EXPECT_TRUE(view->findChild<QWidget*>(u"proxiesEmpty"_s)->isVisible());
    EXPECT_FALSE(view->tabBar()->isVisible());

    // A group made up only of built-in targets still counts as a group: its tab exists and the
    // empty state goes away, though its grid has no cards.
    setGroups({group(u"Proxy"_s, {u"DIRECT"_s, u"REJECT"_s})});
    settle();
    ASSERT_NE(view->groupView(0), nullptr);
    EXPECT_TRUE(view->groupView(0)->shownProxies().isEmpty());
    EXPECT_FALSE(view->findChild<QWidget*>(u"proxiesEmpty"_s)->isVisible());
}

TEST_F(ProxiesViewTest, TabsTooWideShowTheMoreButtonAndItsMenuMovesToTheGroup)
{
    setTenWideGroups();
    // At a width of 420 the ten long names cannot fit side by side, which is what brings up the
    // more button.
    NavigatorWindow host(new QWidget, {420, 700});
    ProxiesTabFragment* view = open(host);
    auto* more = view->findChild<IconButton*>(u"proxiesMoreButton"_s);
    EXPECT_TRUE(view->overflows());
    EXPECT_TRUE(more->isVisible());

    view->showMoreMenu();
    settle();
    // The menu opens as a route of the navigator, so its items are searched for there and not
    // below the page.
    const QList<SettingTextCard*> items = host.navigator.findChildren<SettingTextCard*>(u"proxyGroupMenuItem"_s);
    ASSERT_EQ(items.size(), 10);
    items[7]->click();
    settle();
    EXPECT_EQ(view->currentIndex(), 7);
    EXPECT_EQ(currentGroupName(), u"Streaming group 7"_s);
    // The top route is the page again, so choosing an item has also closed the menu.
    EXPECT_EQ(host.navigator.topRoute()->kind(), RouteKind::page);

    // Two one-letter names fit, so the button must go away again without the page being reopened.
    setGroups({group(u"A"_s, {u"HK"_s}), group(u"B"_s, {u"HK"_s})});
    settle();
    EXPECT_FALSE(view->overflows());
    EXPECT_FALSE(more->isVisible());
}

// Tabs too wide for the sheet scroll under the sheet's own more button; the tab bar shows no
// arrows of its own, and whichever tab becomes current is brought whole into view, left of the
// more button.
TEST_F(ProxiesViewTest, TheTabBarShowsOnlyTheSheetsControlsAndScrollsToTheCurrentTab)
{
    setTenWideGroups();
    NavigatorWindow host(new QWidget, {420, 700});
    ProxiesTabFragment* view = open(host);
    settle();
    auto* more = view->findChild<IconButton*>(u"proxiesMoreButton"_s);
    ASSERT_TRUE(view->overflows());
    const auto shownTabArea = [&] {
        // The part of the bar where tabs can be seen: from the left spacing up to the more button.
        const QPoint barLeft = view->tabBar()->parentWidget()->mapTo(view, QPoint());
        // A QRect built from two points includes both corners, hence the -1 that keeps the
        // button's first column out. The height is the whole view, so only the horizontal position
        // is really tested.
        return QRect(QPoint(barLeft.x(), 0), QPoint(more->geometry().left() - 1, view->height()));
    };
    struct Step {
        const char* how;
        int index;
    };
    // The order makes the bar scroll both ways: from the first tab to the last, back to the
    // middle, then to the start.
    for (const Step& step : {Step{"first", 0}, Step{"from the menu", 9}, Step{"a tap", 4}, Step{"back", 0}}) {
        view->tabBar()->setCurrentIndex(step.index);
        settle();
        // QTabBar keeps its scroll arrows as child widgets, so any visible child would be a
        // control of its own.
        for (const QWidget* child : view->tabBar()->findChildren<QWidget*>()) {
            EXPECT_FALSE(child->isVisible()) << step.how << ": the tab bar shows " << child->metaObject()->className();
        }
        // tabRect is in the bar's coordinates. Mapping it to the page takes in how far the bar has
        // been scrolled, so it can be compared with the visible area.
        const QRect tab(view->tabBar()->mapTo(view, view->tabBar()->tabRect(step.index).topLeft()),
            view->tabBar()->tabRect(step.index).size());
        EXPECT_TRUE(shownTabArea().contains(tab)) << step.how << ": tab " << step.index << " at " << tab.x() << ".."
                                                  << tab.right() << " of " << shownTabArea().right();
        const int text = view->tabBar()->fontMetrics().horizontalAdvance(view->tabBar()->tabText(step.index));
        // The tab must be wider than its text alone; a squeezed tab would shorten the name.
        EXPECT_GT(tab.width(), text) << step.how << ": never squeezed";
    }

    // The tabs do not hold the view at its width: a narrower window narrows it, and the tab in
    // view stays whole in view.
    view->tabBar()->setCurrentIndex(6);
    settle();
    host.navigator.resize(320, 700);
    settle();
    EXPECT_LE(view->width(), 320);
    // A minimum width above 320 would let the tabs push the page wider than its window, so the
    // hint is checked as well as the actual width.
    EXPECT_LE(view->minimumSizeHint().width(), 320);
    const QRect tab(view->tabBar()->mapTo(view, view->tabBar()->tabRect(6).topLeft()),
        view->tabBar()->tabRect(6).size());
    EXPECT_TRUE(shownTabArea().contains(tab)) << tab.x() << ".." << tab.right() << " of " << shownTabArea().right();
}

TEST_F(ProxiesViewTest, AGroupReopensAtItsOffsetNoFurtherThanItReaches)
{
    setGroups({bigGroup(u"Proxy"_s, 400, u"HK"_s)});
    {
        NavigatorWindow host(new QWidget);
        ProxiesTabFragment* view = open(host);
        ProxyGroupView* grid = view->groupView(0);
        // A scroll bar cuts a value down to its maximum, so 400 nodes are needed for 1200 to be
        // reached. The offset is stored while scrolling, not on closing.
        grid->verticalScrollBar()->setValue(1200);
        EXPECT_EQ(positions.value(u"Proxy"_s), 1200);
    }
    // Fewer nodes now (twelve rows): the grid reaches less far than the saved offset.
    setGroups({bigGroup(u"Proxy"_s, selectors->proxiesColumns.value() * 12, u"HK"_s)});
    NavigatorWindow host(new QWidget);
    ProxiesTabFragment* view = open(host);
    settle();
    ProxyGroupView* grid = view->groupView(0);
    // These two checks give the last one its meaning: the shorter grid must still scroll, yet end
    // before 1200, or landing on the maximum would not show that the saved offset was cut.
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
    ASSERT_LT(grid->verticalScrollBar()->maximum(), 1200);
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
}

TEST_F(ProxiesViewTest, CardTypesGiveTheirCellHeights)
{
    setGroups({group(u"Proxy"_s, {u"HK"_s})});
    NavigatorWindow host(new QWidget);
    ProxiesTabFragment* view = open(host);
    const auto heightFor = [&](ProxyCardType type) {
        // The style is replaced by a changed copy, and the height is read straight afterwards
        // without settle, so the grid has to follow the setting at once.
        providers->proxiesStyleSetting.update([type](const ProxiesStyle& s) -> std::optional<ProxiesStyle> {
            ProxiesStyle next = s;
            next.cardType = type;
            return next;
        });
        return view->groupView(0)->cellHeight();
    };
    const double expand = heightFor(ProxyCardType::expand);
    const double shrink = heightFor(ProxyCardType::shrink);
    const double min = heightFor(ProxyCardType::min);
    // Only the order and a margin are checked, because the exact heights depend on the line
    // heights of the fonts in use.
    EXPECT_GT(expand, shrink + 6);
    EXPECT_GT(shrink, min);
}

TEST_F(ProxiesViewTest, APressChoosesTheNodeAndClosesTheSheet)
{
    setGroups({group(u"Proxy"_s, {u"DIRECT"_s, u"HK"_s, u"JP"_s}), group(u"Chain"_s, {u"HK"_s}, GroupType::Relay)});
    NavigatorWindow host(new QWidget);
    // Built here and not through open, because the page has to sit in a bottom sheet route for the
    // test to see a choice close it.
    auto* view = new ProxiesTabFragment(context(), &positions, u"Proxy"_s);
    auto* route = new Route(RouteKind::bottomSheet, view);
    route->setScrollControlled(true);
    host.navigator.open(route);
    settle();
    ProxyGroupView* grid = view->groupView(0);
    // DIRECT is left out of the grid, so two cards remain and JP, third in the group, is card 1.
    ASSERT_EQ(grid->shownProxies().size(), 2);
    const QRectF jp = grid->cellRect(1);
    // A scroll area gets its mouse events on the viewport, so the click goes there, a little
    // inside the card's top left corner.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, jp.topLeft().toPoint() + QPoint(20, 12));
    settle();
    EXPECT_EQ(selectors->getProxyName(u"Proxy"_s), u"JP"_s);
    EXPECT_FALSE(route->isOpen());

    // A relay group only shows the tip; its press on the delay test tests the node instead.
    NavigatorWindow second(new QWidget);
    auto* again = new ProxiesTabFragment(context(), &positions, u"Chain"_s);
    second.navigator.setRootPage(again);
    settle();
    // The flag says whether the press hit the delay test. Without it the relay group refuses and
    // shows the tip; with it HK is measured, although it cannot be chosen.
    again->groupView(1)->pressCard(0, false);
    EXPECT_EQ(services.toasts, QStringList{u"The current proxy group cannot be selected."_s});
    again->groupView(1)->pressCard(0, true);
    EXPECT_EQ(actions.measured, QStringList{u"HK"_s});
}

// The list of nodes drags with the mouse; a drag that starts on a card chooses nothing.
TEST_F(ProxiesViewTest, ADragThatStartsOnACardScrollsTheNodesAndChoosesNothing)
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names.append(u"Node %1"_s.arg(i));
    setGroups({group(u"Proxy"_s, names)});
    // Installed on the application, so it sees the mouse events of all widgets. The pointer is
    // declared before the window and is therefore destroyed after it.
    std::unique_ptr<BaseScrollBehavior> behavior(BaseScrollBehavior::install(QCoreApplication::instance()));
    NavigatorWindow host(new QWidget);
    auto* view = new ProxiesTabFragment(context(), &positions, u"Proxy"_s);
    host.navigator.setRootPage(view);
    settle();
    ProxyGroupView* grid = view->groupView(0);
    // The drag covers 80 pixels, so the grid must be able to scroll further than that, or its end
    // would cut the result short.
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 80);
    const std::optional<QString> before = selectors->getProxyName(u"Proxy"_s);
    const QPoint at = grid->cellRect(4).center().toPoint();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    // Moves up in four steps of 20 pixels. The content follows the pointer, so the scroll value
    // rises by the full 4 × 20 = 80.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(grid->viewport(), at - QPoint(0, 20 * step));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at - QPoint(0, 80));
    settle();
    EXPECT_EQ(grid->verticalScrollBar()->value(), 80);
    // The release comes after a drag, so it must not count as a press on the card where the drag
    // began.
    EXPECT_EQ(selectors->getProxyName(u"Proxy"_s), before);
    EXPECT_FALSE(behavior->dragging());
}

}  // namespace
}  // namespace veskar
