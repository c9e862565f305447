#include "ProxiesWorld.h"
#include "pages/dashboard/FakeDashboard.h"
#include "pages/dashboard/ProxiesSheet.h"
#include "pages/dashboard/ProxySelector.h"
#include "pages/proxies/ProxiesRules.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "pages/proxies/ProxyCardPainter.h"
#include "pages/proxies/ProxyGroupView.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "widgets/CommonCard.h"
#include "widgets/FocusRing.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// Node selection by keyboard alone, as it opens from the node card on the home page.
class NodeKeyboardTest : public ::testing::Test, public ProxiesWorld {
protected:
    ScopedTheme scoped{instantRoutes()};
    SubscriptionStatusNotifier status;
    FakeDashboard dashboard;
    QMap<QString, double> positions;

    ProxySelector* openSelector(NavigatorWindow& host)
    {
        ProxySelector::Services s(context(), dashboard);
        s.status = &status;
        auto* selector = new ProxySelector(s);
        host.navigator.setRootPage(selector);
        settle();
        return selector;
    }

    ProxiesTabFragment* openFragment(NavigatorWindow& host)
    {
        auto* view = new ProxiesTabFragment(context(), &positions, std::nullopt);
        host.navigator.setRootPage(view);
        settle();
        return view;
    }

    static bool activate(QWidget& window)
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    static void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
    }

    // Whether the widget looks different with the focus than without it (given back after).
    static bool showsItsFocus(QWidget* widget)
    {
        const QImage focused = widget->grab().toImage();
        const bool ring = FocusRing::shown(*widget);
        widget->clearFocus();
        const QImage unfocused = widget->grab().toImage();
        widget->setFocus(Qt::TabFocusReason);
        return ring && focused != unfocused;
    }

    static QStringList nodeNames(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names.append(u"Node %1"_s.arg(i, 2, 10, QLatin1Char('0')));
        }
        return names;
    }
};

// Enter on the node card opens node selection; Tab then reaches the group tabs and the nodes,
// each showing the focus ring, and no stop shows nothing. Left and Right switch groups; the
// arrows move across the nodes in reading order, and Enter chooses the node they are on.
TEST_F(NodeKeyboardTest, TheGroupTabsAndTheNodesAreReachedAndANodeIsPickedByKeys)
{
    setGroups({group(u"Proxy"_s, nodeNames(14)), group(u"Media"_s, {u"SG"_s, u"JP"_s})});
    setCurrentGroupName(u"Proxy"_s);
    actions.updateCurrentSelectedMap(u"Proxy"_s, u"Node 04"_s);
    NavigatorWindow host(new QWidget, {900, 700});
    ProxySelector* selector = openSelector(host);
    ASSERT_TRUE(activate(host.navigator));

    selector->card()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_NE(selector->sheetRoute(), nullptr) << "Enter on the node card opens node selection";
    Route* route = selector->sheetRoute();
    auto* sheet = qobject_cast<ProxiesSheet*>(route->content());
    ASSERT_NE(sheet, nullptr);
    host.navigator.finishTransitions();
    settle();
    ProxiesTabFragment* tabs = sheet->tabs();
    QTabBar* bar = tabs->tabBar();
    ProxyGroupView* grid = tabs->groupView(0);
    ASSERT_NE(grid, nullptr);

    // Tab from the sheet's close button round the sheet.
    auto* close = sheet->findChild<IconButton*>(u"closeSheetButton"_s);
    close->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == close || stops.contains(now)) {
            break;
        }
        stops.append(now);
    }
    ASSERT_TRUE(stops.contains(bar)) << "the group tabs are a Tab stop";
    ASSERT_TRUE(stops.contains(grid)) << "the nodes are a Tab stop";
    EXPECT_LT(stops.indexOf(bar), stops.indexOf(grid)) << "the tabs come before the nodes";
    for (QWidget* stop : std::as_const(stops)) {
        if (!sheet->isAncestorOf(stop)) {
            continue;
        }
        const std::string name = stop->metaObject()->className() + std::string(" ") + stop->objectName().toStdString();
        EXPECT_TRUE(stop->isVisible()) << name;
        stop->setFocus(Qt::TabFocusReason);
        settle();
        if (stop == bar || stop == grid) {
            EXPECT_TRUE(showsItsFocus(stop)) << name << " shows no focus ring";
        } else {
            const QImage focused = stop->grab().toImage();
            stop->clearFocus();
            EXPECT_NE(focused, stop->grab().toImage()) << name << " shows no focus";
        }
    }

    // The tabs: Right and Left switch the group.
    bar->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(currentGroupName(), u"Media"_s);
    press(Qt::Key_Left);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(currentGroupName(), u"Proxy"_s);

    // Tab goes on to the nodes, which start on the chosen one.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    const QList<Proxy>& shown = grid->shownProxies();
    const auto indexOf = [&shown](const QString& name) {
        for (int i = 0; i < shown.size(); ++i) {
            if (shown[i].name == name) {
                return i;
            }
        }
        return -1;
    };
    const int chosen = indexOf(u"Node 04"_s);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(grid->currentIndex(), chosen);
    const int columns = grid->columns();
    ASSERT_GE(columns, 2);
    struct Step {
        Qt::Key key;
        int expected;
    };
    const int last = static_cast<int>(shown.size()) - 1;
    for (const Step step : {Step{Qt::Key_Right, chosen + 1}, Step{Qt::Key_Left, chosen},
             Step{Qt::Key_Down, chosen + columns}, Step{Qt::Key_Up, chosen}, Step{Qt::Key_End, last},
             Step{Qt::Key_Home, 0}, Step{Qt::Key_Left, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 2}}) {
        press(step.key);
        EXPECT_EQ(grid->currentIndex(), step.expected) << QTest::toString(step.key);
        // The card the keyboard is on is in sight.
        const QRectF card = grid->cellRect(grid->currentIndex());
        EXPECT_TRUE(QRectF(grid->viewport()->rect()).contains(card)) << QTest::toString(step.key);
    }
    EXPECT_TRUE(FocusRing::shown(*grid));

    // Enter chooses the node the keyboard is on, and the sheet closes.
    press(Qt::Key_Return);
    EXPECT_EQ(selectors->getProxyName(u"Proxy"_s), shown.value(2).name);
    EXPECT_FALSE(route->isOpen());
}

// The sheet's refresh and latency buttons, reached with Shift+Tab from its close button, are named
// by what they do, in the chosen language; the texts of the work under way are the status line's.
TEST_F(NodeKeyboardTest, TheSheetsHeaderButtonsAreNamedByWhatTheyDo)
{
    setGroups({group(u"Proxy"_s, nodeNames(2))});
    setCurrentGroupName(u"Proxy"_s);
    NavigatorWindow host(new QWidget, {900, 700});
    ProxySelector* selector = openSelector(host);
    ASSERT_TRUE(activate(host.navigator));
    selector->card()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_NE(selector->sheetRoute(), nullptr);
    auto* sheet = qobject_cast<ProxiesSheet*>(selector->sheetRoute()->content());
    ASSERT_NE(sheet, nullptr);
    host.navigator.finishTransitions();
    settle();
    const auto heard = [] {
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        return focused ? focused->text(QAccessible::Name) : QString();
    };
    for (const bool persian : {false, true}) {
        ScopedPersian language(persian);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(sheet->window(), &change);
        const AppLocalizations& texts = appLocalizations();
        sheet->findChild<IconButton*>(u"closeSheetButton"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        settle();
        EXPECT_EQ(QApplication::focusWidget()->objectName(), u"latencyTestButton"_s);
        EXPECT_EQ(heard(), texts.latencyTest()) << (persian ? "fa" : "en");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        settle();
        EXPECT_EQ(QApplication::focusWidget()->objectName(), u"updateSubscriptionButton"_s);
        EXPECT_EQ(heard(), texts.refresh()) << (persian ? "fa" : "en");
        EXPECT_NE(heard(), texts.updateNodeSubscription()) << (persian ? "fa" : "en");
    }
}

// Space chooses too; a click still chooses the card under the pointer, and the keyboard goes on
// from there.
TEST_F(NodeKeyboardTest, SpaceChoosesAndTheKeyboardGoesOnFromAClickedCard)
{
    setGroups({group(u"Proxy"_s, nodeNames(6))});
    setCurrentGroupName(u"Proxy"_s);
    NavigatorWindow host(new QWidget, {900, 700});
    ProxiesTabFragment* tabs = openFragment(host);
    ASSERT_TRUE(activate(host.navigator));
    ProxyGroupView* grid = tabs->groupView(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(3).center().toPoint());
    settle();
    EXPECT_EQ(selectors->getProxyName(u"Proxy"_s), grid->shownProxies().value(3).name);
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->currentIndex(), 3);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    EXPECT_EQ(selectors->getProxyName(u"Proxy"_s), grid->shownProxies().value(4).name);
}

// A screen reader hears the group as the grid's name and, as its description, the node the
// keyboard is on with its delay and whether it is the chosen one; both follow the arrows, a new
// delay and a change of language.
TEST_F(NodeKeyboardTest, AScreenReaderHearsTheGroupAndTheNodeTheArrowsAreOn)
{
    setGroups({group(u"Proxy"_s, nodeNames(4))});
    setCurrentGroupName(u"Proxy"_s);
    actions.updateCurrentSelectedMap(u"Proxy"_s, u"Node 01"_s);
    setDelay(u"Node 02"_s, 120);
    NavigatorWindow host(new QWidget, {900, 700});
    ProxiesTabFragment* tabs = openFragment(host);
    ASSERT_TRUE(activate(host.navigator));
    ProxyGroupView* grid = tabs->groupView(0);
    ASSERT_NE(grid, nullptr);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(reader, nullptr);
    const QString selected = appLocalizations().lookupKey(u"selected"_s);
    // The delay as the card shows it.
    const auto shown = [this](const QString& name) {
        return ProxiesRules::delayDisplay(selectors->getDelay(name, std::nullopt)).text;
    };
    EXPECT_EQ(reader->text(QAccessible::Name), u"Proxy group Proxy"_s);
    EXPECT_EQ(reader->text(QAccessible::Description), u"Node 01, "_s + selected) << "it starts on the chosen node";

    grid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    ASSERT_FALSE(shown(u"Node 02"_s).isEmpty());
    EXPECT_EQ(reader->text(QAccessible::Description), u"Node 02, "_s + shown(u"Node 02"_s));
    const QString before = shown(u"Node 02"_s);
    setDelay(u"Node 02"_s, 450);
    settle();
    ASSERT_NE(shown(u"Node 02"_s), before);
    EXPECT_EQ(reader->text(QAccessible::Description), u"Node 02, "_s + shown(u"Node 02"_s));
    press(Qt::Key_End);
    EXPECT_EQ(reader->text(QAccessible::Description), u"Node 03"_s) << "no delay shown, none heard";
    press(Qt::Key_Home);
    EXPECT_EQ(reader->text(QAccessible::Description), u"Node 00"_s);

    {
        ScopedPersian persian(true);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(grid->window(), &change);
        EXPECT_EQ(reader->text(QAccessible::Name), u"گروه پراکسی Proxy"_s);
        press(Qt::Key_Left);
        EXPECT_EQ(reader->text(QAccessible::Description), u"Node 01, "_s + appLocalizations().lookupKey(u"selected"_s))
            << "Left goes on in reading order right to left";
    }
}

// Right to left, the nodes run from the right: the first card stands at the right, a click
// finds the card under it, and Left goes on in reading order.
TEST_F(NodeKeyboardTest, RightToLeftTheNodesRunFromTheRightAndTheArrowsFollow)
{
    ScopedPersian persian(true);
    setGroups({group(u"Proxy"_s, nodeNames(6))});
    setCurrentGroupName(u"Proxy"_s);
    NavigatorWindow host(new QWidget, {900, 700});
    ProxiesTabFragment* tabs = openFragment(host);
    ASSERT_TRUE(activate(host.navigator));
    ProxyGroupView* grid = tabs->groupView(0);
    ASSERT_TRUE(grid->isRightToLeft());
    const QRectF first = grid->cellRect(0);
    const QRectF second = grid->cellRect(1);
    EXPECT_NEAR(first.right(), grid->viewport()->width() - ProxyGroupView::kSide, 1.0);
    EXPECT_LT(second.right(), first.left());
    EXPECT_NEAR(second.top(), first.top(), 0.5);
    EXPECT_EQ(grid->indexAt(first.center().toPoint()), 0);
    EXPECT_EQ(grid->indexAt(second.center().toPoint()), 1);

    grid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Home);
    ASSERT_EQ(grid->currentIndex(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(grid->currentIndex(), 1) << "Left goes on in reading order";
    press(Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex(), 0);
    press(Qt::Key_Right);
    EXPECT_EQ(grid->currentIndex(), 0) << "nothing before the first";

    // The group tabs run from the right too, and Left moves to the next group.
    setGroups({group(u"Proxy"_s, nodeNames(6)), group(u"Media"_s, {u"SG"_s})});
    settle();
    QTabBar* bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 2);
    EXPECT_GT(bar->tabRect(0).left(), bar->tabRect(1).left());
    bar->setFocus(Qt::TabFocusReason);
    bar->setCurrentIndex(0);
    press(Qt::Key_Left);
    EXPECT_EQ(bar->currentIndex(), 1);
}

// Right to left, tabs too wide for the sheet scroll under the more button at the left end of
// their row, and the current tab is brought whole into sight right of it.
TEST_F(NodeKeyboardTest, RightToLeftTheMoreButtonStandsAtTheLeftAndTheCurrentTabIsInSight)
{
    ScopedPersian persian(true);
    QList<Group> groups;
    for (int i = 0; i < 10; ++i) {
        groups.append(group(u"Streaming group %1"_s.arg(i), {u"HK"_s}));
    }
    setGroups(groups);
    NavigatorWindow host(new QWidget, {420, 700});
    ProxiesTabFragment* tabs = openFragment(host);
    settle();
    auto* more = tabs->findChild<IconButton*>(u"proxiesMoreButton"_s);
    ASSERT_TRUE(tabs->overflows());
    EXPECT_LT(more->geometry().right(), tabs->width() / 2);
    QTabBar* bar = tabs->tabBar();
    for (const int index : {0, 9, 4, 0}) {
        bar->setCurrentIndex(index);
        settle();
        const QRect tab(bar->mapTo(tabs, bar->tabRect(index).topLeft()), bar->tabRect(index).size());
        EXPECT_GT(tab.left(), more->geometry().right()) << "tab " << index;
        EXPECT_LE(tab.right(), tabs->width() - 16) << "tab " << index;
    }
}

// Inside a card, right to left: the name and the type stand at the right, the delay at the
// left (and under the description at the right in the expanded cards).
TEST(NodeCardDirection, ACardIsTheMirrorImageOfItselfRightToLeft)
{
    const Theme& t = theme();
    for (const ProxyCardType type : {ProxyCardType::shrink, ProxyCardType::expand}) {
        const QRectF cell(0, 0, 220, ProxyCardPainter::cellHeight(t, type));
        ProxyCardPainter::Card card;
        card.name = u"HK"_s;
        card.detail = u"Vmess"_s;
        card.cardType = type;
        card.delay = ProxiesRules::delayDisplay(120);
        const auto ink = [&](Qt::LayoutDirection direction, const QRectF& band) {
            card.direction = direction;
            QImage image(cell.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            ProxyCardPainter::paint(painter, cell, t, card);
            painter.end();
            const QColor fill = CommonCard::backgroundColor(t, CommonCardType::filled, false, {});
            return paintedBox(image.copy(band.toRect()), fill, 60).translated(band.topLeft().toPoint());
        };
        const std::string name = type == ProxyCardType::shrink ? "shrink" : "expand";
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const bool rtl = direction == Qt::RightToLeft;
            const std::string where = name + (rtl ? " right to left" : " left to right");
            const QRectF detail = ProxyCardPainter::detailRect(cell, t, type, direction);
            const QRectF delay = ProxyCardPainter::delayRect(cell, t, type, direction);
            // The name: the band over the type.
            const QRect nameInk = ink(direction, QRectF(4, 4, cell.width() - 8, detail.top() - 10));
            ASSERT_FALSE(nameInk.isEmpty()) << where;
            const QRect typeInk = ink(direction, detail);
            ASSERT_FALSE(typeInk.isEmpty()) << where;
            const QRect delayInk = ink(direction, delay);
            ASSERT_FALSE(delayInk.isEmpty()) << where;
            const double middle = cell.center().x();
            if (rtl) {
                EXPECT_GT(nameInk.left(), middle) << where << ": the name at the right";
                EXPECT_NEAR(typeInk.right(), detail.right(), 3) << where << ": the type at the right";
            } else {
                EXPECT_LT(nameInk.right(), middle) << where << ": the name at the left";
                EXPECT_NEAR(typeInk.left(), detail.left(), 3) << where << ": the type at the left";
            }
            const bool delayAtLeft = (type == ProxyCardType::expand) != rtl;
            if (delayAtLeft) {
                EXPECT_LT(delayInk.right(), middle) << where << ": the delay at the left";
            } else {
                EXPECT_GT(delayInk.left(), middle) << where << ": the delay at the right";
            }
        }
        // The places themselves are mirror images.
        const auto mirror = [&cell](const QRectF& r) {
            return QRectF(cell.left() + cell.right() - r.right(), r.top(), r.width(), r.height());
        };
        EXPECT_EQ(ProxyCardPainter::detailRect(cell, t, type, Qt::RightToLeft),
            mirror(ProxyCardPainter::detailRect(cell, t, type, Qt::LeftToRight)))
            << name;
        EXPECT_EQ(ProxyCardPainter::delayRect(cell, t, type, Qt::RightToLeft),
            mirror(ProxyCardPainter::delayRect(cell, t, type, Qt::LeftToRight)))
            << name;
    }
}

}  // namespace
}  // namespace veskar
