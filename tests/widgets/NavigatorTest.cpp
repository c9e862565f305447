/*
 * Exercises the Navigator: how routes open and close, what their tasks return, how they are
 * stacked and drawn, and where the keyboard focus goes. A push puts a route on top and returns a
 * task that is already running; it completes when the route closes, with the value given to close
 * or with none. Most tests use a theme with instant transitions and can check the outcome right
 * away. Those that look at the transitions themselves take real durations and skip to the end with
 * finishTransitions. The last fixture adds an active window around the navigator for the focus
 * tests.
 */
#include "widgets/Navigator.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/Route.h"
#include "widgets/RouteLayer.h"
#include "widgets/Snackbar.h"
#include "widgets/ValueAnimation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A shown navigator of the given width with a root page, under instant transitions.
class NavigatorTest : public testing::Test {
protected:
    explicit NavigatorTest(int width = 800) : m_theme(instantRoutes())
    {
        navigator.resize(width, 600);
        navigator.setRootPage(new QLabel(QStringLiteral("root")));
        navigator.show();
    }

    // Starts a push; the task, already running.
    QCoro::Task<std::optional<QVariant>> pushModal(RouteKind kind, QWidget* content, Route** route = nullptr)
    {
        auto* r = new Route(kind, content);
        // The pointer is handed out before the push, so the caller can change or close the route
        // while the task is still pending.
        if (route)
            *route = r;
        return navigator.push(r);
    }

    // Declared before the navigator so that the theme is in force while the navigator is built and
    // until it is destroyed.
    ScopedTheme m_theme;
    Navigator navigator;
};

TEST_F(NavigatorTest, APushCompletesWithTheValueThePageClosesWith)
{
    auto* page = new QLabel(QStringLiteral("details"));
    QCoro::Task<std::optional<QVariant>> push = navigator.pushPage(page);
    // Route::of leads from the content back to its route. This is how a test gets at the route
    // that pushPage creates itself.
    Route* route = Route::of(page);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(navigator.topPage(), route);
    EXPECT_TRUE(page->isVisible());
    // Closing stores the value for the task. It can be awaited afterwards, since the result is not
    // lost when nobody is waiting yet.
    route->close(42);
    const std::optional<QVariant> result = awaitTask(std::move(push));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toInt(), 42);
    EXPECT_EQ(navigator.routes().size(), 1);
}

TEST_F(NavigatorTest, ClosingByIdentityLeavesTheRoutesAboveAlone)
{
    Route* first = nullptr;
    Route* second = nullptr;
    auto a = pushModal(RouteKind::dialog, new QLabel(QStringLiteral("a")), &first);
    auto b = pushModal(RouteKind::dialog, new QLabel(QStringLiteral("b")), &second);
    // Closes the lower of two dialogs. The route goes by its identity and not by its place, so the
    // upper dialog must stay open and keep its own pending task.
    first->close(QStringLiteral("a"));
    EXPECT_EQ(navigator.topRoute(), second) << "the dialog above stays";
    EXPECT_TRUE(second->isOpen());
    EXPECT_EQ(awaitTask(std::move(a))->toString(), QStringLiteral("a"));
    // A second close of the same route, or one after it is gone, does nothing.
    first->close(QStringLiteral("again"));
    EXPECT_TRUE(second->isOpen());
    second->close();
    EXPECT_FALSE(awaitTask(std::move(b)).has_value());
    EXPECT_FALSE(navigator.canPop());
}

TEST_F(NavigatorTest, ABarrierTapCompletesWithNothingUnlessTheRouteForbidsIt)
{
    struct Case {
        const char* name;
        std::optional<QColor> barrier;
        bool dismissible;
    };
    // A barrier without a colour means the default one. The transparent case shows that the
    // barrier catches taps by its area and not by what is painted.
    const Case cases[] = {
        {"default barrier", std::nullopt, true},
        {"fully transparent barrier still closes", QColor(0, 0, 0, 0), true},
        {"undismissible", std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto* route = new Route(RouteKind::sideSheet, new QLabel(QStringLiteral("sheet")));
        route->setMaxWidth(320);
        route->setBarrierColor(c.barrier);
        route->setBarrierDismissible(c.dismissible);
        auto sheet = navigator.push(route);
        auto* layer = navigator.findChild<RouteLayer*>();
        ASSERT_NE(layer, nullptr);
        // A sheet of 320 pixels at the right end of an 800 pixel window starts at 800 - 320 = 480.
        // Hence x 100 lies on the barrier and x 600 on the sheet.
        EXPECT_EQ(layer->contentRect(), QRect(480, 0, 320, 600)) << c.name;
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 300));
        // A tap on the sheet itself never closes it.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(600, 300));
        EXPECT_EQ(route->isOpen(), !c.dismissible) << c.name;
        // The flag blocks taps but not a direct close, which is how the undismissible sheet is
        // ended so that its task can complete.
        if (route->isOpen())
            route->close();
        EXPECT_FALSE(awaitTask(std::move(sheet)).has_value()) << c.name;
        // The layer of a closed route is deleted through a deferred event. Without delivering it
        // here, findChild in the next case could return the old layer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A side sheet comes in at the end of the line: from the left when the window reads right to
// left, where a tap beside it on the right still closes it.
TEST_F(NavigatorTest, RightToLeftASideSheetTakesTheLeftEdge)
{
    navigator.setLayoutDirection(Qt::RightToLeft);
    auto* route = new Route(RouteKind::sideSheet, new QLabel(QStringLiteral("sheet")));
    route->setMaxWidth(320);
    auto sheet = navigator.push(route);
    auto* layer = navigator.findChild<RouteLayer*>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->contentRect(), QRect(0, 0, 320, 600));
    // The tap inside comes first, because it has to leave the sheet open for the second one. With
    // the sheet on columns 0 to 319, x 200 lies on it and x 700 beside it.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_TRUE(route->isOpen()) << "a tap on the sheet itself";
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(700, 300));
    EXPECT_FALSE(route->isOpen());
    EXPECT_FALSE(awaitTask(std::move(sheet)).has_value());
}

TEST_F(NavigatorTest, TheBackActionClosesTheTopDismissibleRouteThenTheTopPage)
{
    auto* page = new QLabel(QStringLiteral("page"));
    auto pagePush = navigator.pushPage(page);
    Route* dialog = nullptr;
    auto modal = pushModal(RouteKind::dialog, new QLabel(QStringLiteral("busy")), &dialog);
    dialog->setBarrierDismissible(false);
    // The back action looks at the top route alone. When that one may not be dismissed it reports
    // false and does not go on to the page below.
    EXPECT_FALSE(navigator.maybePop()) << "an undismissible dialog stays, and so does the page beneath";
    EXPECT_TRUE(dialog->isOpen());
    dialog->setBarrierDismissible(true);
    // Escape takes the same way as maybePop. It closes the dialog and leaves the page, which the
    // next call then pops.
    QTest::keyClick(&navigator, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_TRUE(navigator.maybePop());
    EXPECT_FALSE(awaitTask(std::move(pagePush)).has_value());
    EXPECT_FALSE(navigator.maybePop()) << "the root page is never popped";
    EXPECT_FALSE(awaitTask(std::move(modal)).has_value());
}

TEST(Navigator, PagesOpenByViewMode)
{
    ScopedTheme instant(instantRoutes());
    struct Case {
        int width;
        RouteKind kind;
    };
    // The widths 400 and 600 open an ordinary page and 1000 a desktop page. The navigator's own
    // width decides here, since no view mode source is set.
    for (const Case& c : {Case{400, RouteKind::page}, Case{600, RouteKind::page}, Case{1000, RouteKind::desktopPage}}) {
        Navigator navigator;
        navigator.resize(c.width, 500);
        navigator.setRootPage(new QLabel);
        auto* page = new QLabel;
        auto push = navigator.pushPage(page);
        EXPECT_EQ(Route::of(page)->kind(), c.kind) << c.width;
        Route::of(page)->close();
    }
    // The application's own view mode wins over the width.
    Navigator navigator;
    navigator.resize(1000, 500);
    navigator.setViewModeSource([] { return ViewMode::mobile; });
    auto* page = new QLabel;
    auto push = navigator.pushPage(page);
    EXPECT_EQ(Route::of(page)->kind(), RouteKind::page);
}

TEST(Navigator, RoutesStillOpenWhenTheNavigatorGoesCountAsDismissed)
{
    ScopedTheme instant(instantRoutes());
    auto navigator = std::make_unique<Navigator>();
    navigator->resize(500, 400);
    // Two optionals are nested to keep two facts apart: the outer one is set when the awaiting
    // coroutine has finished, the inner one holds the result of the push.
    std::optional<std::optional<QVariant>> seen;
    // The lambda captures nothing and gets all it needs as parameters. It is a temporary that is
    // gone after this statement, while its coroutine goes on and would find captures destroyed.
    // The parameters live in the coroutine itself.
    auto watcher = [](QCoro::Task<std::optional<QVariant>> t,
                       std::optional<std::optional<QVariant>>& out) -> QCoro::Task<> {
        out = co_await std::move(t);
    }(navigator->push(new Route(RouteKind::dialog, new QLabel)), seen);
    // Destroying the navigator has to complete the pending push on the spot. No event loop runs
    // before the check that follows.
    navigator.reset();
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->has_value());
}

TEST(Navigator, ASlidingPageIsPaintedFromPicturesUntilItEnds)
{
    ScopedTheme theme(purpleLight());  // real durations
    Navigator navigator;
    // At a width of 400 the push opens the ordinary kind of page, which slides in.
    navigator.resize(400, 300);
    auto* root = new QLabel(QStringLiteral("root"));
    navigator.setRootPage(root);
    navigator.show();
    auto* page = new QLabel(QStringLiteral("next"));
    auto push = navigator.pushPage(page);
    // While a page slides, this widget is visible and shows pictures of the pages. When the
    // transition ends it is hidden and the real page takes its place; closing brings it back for
    // the way out.
    auto* canvas = navigator.findChild<QWidget*>(QStringLiteral("pageTransition"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isVisible());
    navigator.finishTransitions();
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(root->isVisible()) << "the page beneath stays alive but hidden";
    Route::of(page)->close();
    EXPECT_TRUE(canvas->isVisible()) << "closing slides back out";
    navigator.finishTransitions();
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(awaitTask(std::move(push)).has_value());
}

TEST(Navigator, ModalRoutesEnterAndLeaveInTheirOwnTimes)
{
    ScopedTheme theme(purpleLight());  // real durations
    // Times are in milliseconds. A dialog leaves in half the time it takes to enter, a popup takes
    // the same time both ways.
    const struct {
        RouteKind kind;
        int enter;
        int exit;
    } cases[] = {
        {RouteKind::dialog, 150, 75},
        {RouteKind::sideSheet, 300, 200},
        {RouteKind::bottomSheet, 300, 200},
        {RouteKind::popup, 200, 200},
    };
    for (const auto& c : cases) {
        Navigator navigator;
        navigator.resize(600, 400);
        navigator.setRootPage(new QLabel);
        navigator.show();
        auto* route = new Route(c.kind, new QLabel(QStringLiteral("modal")));
        auto push = navigator.push(route);
        ASSERT_NE(route->animation(), nullptr);
        EXPECT_EQ(route->animation()->duration(), c.enter) << static_cast<int>(c.kind);
        route->close();
        // After close the route's animation carries the exit time. Reading the duration avoids
        // waiting for the transition, and finishTransitions then ends it.
        EXPECT_EQ(route->animation()->duration(), c.exit) << static_cast<int>(c.kind);
        navigator.finishTransitions();
        EXPECT_FALSE(awaitTask(std::move(push)).has_value());
    }
}

TEST(Navigator, RootOfFindsTheOutermostNavigator)
{
    Navigator outer;
    auto* inner = new Navigator(&outer);
    auto* label = new QLabel(inner);
    // of stops at the nearest navigator above the widget, while rootOf goes on to the outermost. A
    // widget outside any navigator gets null.
    EXPECT_EQ(Navigator::of(label), inner);
    EXPECT_EQ(Navigator::rootOf(label), &outer);
    QLabel loose;
    EXPECT_EQ(Navigator::rootOf(&loose), nullptr);
}

// Whether a press at the widget's centre reaches it: nothing lies over it.
bool liesOnTop(QWidget* root, QWidget* widget)
{
    // A missing or hidden widget cannot be reached, and asking for its centre would be pointless
    // or, for null, invalid.
    if (!widget || !widget->isVisible()) {
        return false;
    }
    QWidget* hit = root->childAt(widget->mapTo(root, widget->rect().center()));
    // childAt returns the innermost widget at the point, so a hit on a child of the widget counts
    // too. Anything else there, such as a barrier, means that the widget is covered.
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

// A page opened from inside a sheet lies over the sheet in either view, and the back action
// closes the page first and then the sheet.
TEST(Navigator, APageOpenedFromASheetLiesOverItUntilItCloses)
{
    ScopedTheme instant(instantRoutes());
    for (const ViewMode mode : {ViewMode::desktop, ViewMode::mobile}) {
        Navigator navigator;
        navigator.resize(900, 600);
        // The view mode is set by hand, so both views are tested at the same width of 900.
        navigator.setViewModeSource([mode] { return mode; });
        navigator.setRootPage(new QLabel(QStringLiteral("root")));
        navigator.show();
        auto* sheetBody = new QPushButton(QStringLiteral("Pay"));
        auto* sheet = new Route(RouteKind::sideSheet, sheetBody);
        sheet->setMaxWidth(360);
        auto sheetPush = navigator.push(sheet);
        ASSERT_TRUE(liesOnTop(&navigator, sheetBody));
        auto* page = new QLabel(QStringLiteral("payment"));
        // Uses the navigator found from the sheet's content, as a button within the sheet would
        // do.
        auto pagePush = Navigator::of(sheetBody)->pushPage(page);
        const int m = static_cast<int>(mode);
        EXPECT_EQ(navigator.topRoute(), Route::of(page)) << m;
        // The order is root 0, sheet 1, page 2. The page must come after the sheet and not be
        // sorted in beneath it next to the root page.
        EXPECT_EQ(navigator.routes().indexOf(Route::of(page)), 2) << m;
        EXPECT_TRUE(liesOnTop(&navigator, page)) << m;
        EXPECT_FALSE(liesOnTop(&navigator, sheetBody)) << m << ": the sheet's button is out of reach";
        QTest::keyClick(&navigator, Qt::Key_Escape);
        EXPECT_FALSE(awaitTask(std::move(pagePush)).has_value()) << m;
        EXPECT_TRUE(sheet->isOpen()) << m;
        EXPECT_TRUE(liesOnTop(&navigator, sheetBody)) << m;
        QTest::keyClick(&navigator, Qt::Key_Escape);
        EXPECT_FALSE(awaitTask(std::move(sheetPush)).has_value()) << m;
    }
}

// A route that decides itself whether it goes is asked by the back action; one that may not be
// dismissed stays, a page as much as a dialog.
TEST_F(NavigatorTest, TheBackActionAsksARouteWithItsOwnAndLeavesAnUndismissiblePage)
{
    auto* page = new QLabel(QStringLiteral("form"));
    auto pagePush = navigator.pushPage(page);
    Route* route = Route::of(page);
    route->setBarrierDismissible(false);
    EXPECT_FALSE(navigator.maybePop());
    QTest::keyClick(&navigator, Qt::Key_Escape);
    EXPECT_TRUE(route->isOpen()) << "Escape drops nothing";
    // With a back action set, Escape calls it once and closes nothing by itself, although the
    // route is still marked as undismissible. The callback here just counts, so the route stays
    // open until close is called.
    int asked = 0;
    route->setBackAction([&asked] { ++asked; });
    QTest::keyClick(&navigator, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(route->isOpen()) << "the route closes itself when it agrees";
    route->close();
    EXPECT_FALSE(awaitTask(std::move(pagePush)).has_value());
}

// A menu closes at once when another route opens over it: it stays neither open beneath nor in
// the picture a blurred sheet takes of what lies behind it.
TEST(Navigator, AMenuGoesAtOnceWhenARouteOpensOverIt)
{
    ScopedTheme theme(purpleLight());  // real durations: the menu's exit would still run
    Navigator navigator;
    navigator.resize(800, 600);
    navigator.setRootPage(new QLabel(QStringLiteral("root")));
    navigator.show();
    // Covers both ways in which a menu meets a new route: still open, or already closed with its
    // exit still running under the real durations.
    for (const bool chosen : {false, true}) {
        auto* menuBody = new QLabel(QStringLiteral("menu"));
        menuBody->setFixedSize(120, 80);
        auto* menu = new Route(RouteKind::popup, menuBody);
        menu->setBarrierColor(QColor(0, 0, 0, 0));
        menu->setAnchor(QPointF(100, 100));
        navigator.open(menu);
        navigator.finishTransitions();
        // A QPointer turns null when the layer is deleted. The check below can then accept a layer
        // that is gone as well as one that is hidden.
        QPointer<RouteLayer> menuLayer = qobject_cast<RouteLayer*>(menuBody->parentWidget());
        ASSERT_NE(menuLayer, nullptr);
        if (chosen) {
            menu->close();  // an entry closes its menu, then opens what it stands for
        }
        auto* sheet = new Route(RouteKind::sideSheet, new QLabel(QStringLiteral("sheet")));
        sheet->setBlurBehind(true);
        navigator.open(sheet);
        EXPECT_TRUE(!menuLayer || menuLayer->isHidden()) << chosen;
        // The root page and the sheet are left. The menu counts as closed in both cases, without
        // waiting for its exit.
        EXPECT_EQ(navigator.routes().size(), 2) << chosen;
        sheet->close();
        navigator.finishTransitions();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A snackbar shown over a sheet stays over it when the routes are stacked again; a dialog
// opened after it lies above it.
TEST_F(NavigatorTest, ABarStaysAboveTheRoutesItShowedOver)
{
    auto* sheetBody = new QLabel(QStringLiteral("orders"));
    auto* sheet = new Route(RouteKind::sideSheet, sheetBody);
    sheet->setMaxWidth(600);
    auto sheetPush = navigator.push(sheet);
    int pressed = 0;
    // The bar is shown over the navigator that holds the sheet. Its action counts presses, so the
    // click at the end proves that the button can really be reached.
    Snackbar* bar = Snackbar::showOver(sheetBody,
        {QStringLiteral("Order cancelled"), std::chrono::seconds(4), false, QStringLiteral("View"), [&pressed] {
             ++pressed;
         }});
    auto* action = bar->findChild<QPushButton*>(QStringLiteral("snackbarAction"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(liesOnTop(&navigator, action));
    // A dialog that comes and goes stacks the routes again twice.
    auto* dialog = new Route(RouteKind::dialog, new QLabel(QStringLiteral("sure?")));
    // Pushing and closing the dialog each restack the routes. The bar must end up below the dialog
    // while that is open and above the sheet again afterwards.
    auto dialogPush = navigator.push(dialog);
    EXPECT_FALSE(liesOnTop(&navigator, action)) << "the dialog and its barrier lie over the bar";
    dialog->close();
    EXPECT_FALSE(awaitTask(std::move(dialogPush)).has_value());
    EXPECT_TRUE(liesOnTop(&navigator, action));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    sheet->close();
    EXPECT_FALSE(awaitTask(std::move(sheetPush)).has_value());
}

// A dialog that sets its own size is centred for that size.
TEST_F(NavigatorTest, ADialogOfItsOwnSizeIsCentredForIt)
{
    struct Case {
        QSize window;
        QSize dialog;
    };
    for (const Case& c : {Case{{900, 700}, {720, 560}}, Case{{600, 500}, {480, 400}}, Case{{1200, 800}, {300, 200}}}) {
        // The window gets its size before the push, since the place of the dialog is derived from
        // it.
        navigator.resize(c.window);
        auto* body = new QLabel(QStringLiteral("notice"));
        body->setFixedSize(c.dialog);
        auto* route = new Route(RouteKind::dialog, body);
        auto push = navigator.push(route);
        // Half of the space left over on each axis: a 720 by 560 dialog in a 900 by 700 window
        // starts at (90, 70), and a 300 by 200 one in 1200 by 800 at (450, 300).
        const QRect expected(
            QPoint((c.window.width() - c.dialog.width()) / 2, (c.window.height() - c.dialog.height()) / 2), c.dialog);
        EXPECT_EQ(body->geometry(), expected) << c.window.width();
        route->close();
        EXPECT_FALSE(awaitTask(std::move(push)).has_value());
    }
}

// The keyboard focus of a shown, active window around a navigator and a button outside it (as
// the title bar lies outside the application's navigator).
class NavigatorFocusTest : public testing::Test {
protected:
    NavigatorFocusTest() : m_theme(instantRoutes())
    {
        auto* column = new QVBoxLayout(&window);
        outside = new QPushButton(QStringLiteral("pin"));
        column->addWidget(outside);
        navigator = new Navigator;
        column->addWidget(navigator, 1);
        auto* root = new QWidget;
        auto* rootColumn = new QVBoxLayout(root);
        opener = new QPushButton(QStringLiteral("open"));
        rootColumn->addWidget(opener);
        navigator->setRootPage(root);
        window.resize(800, 600);
        window.show();
        // Qt gives the keyboard focus to widgets of the active window. The constructor therefore
        // waits for the activation before it puts the focus on the opener, where the tests start.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
    }

    // A dialog with a text field between two buttons.
    QWidget* makeDialog()
    {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        first = new QPushButton(QStringLiteral("check"));
        field = new QLineEdit;
        second = new QPushButton(QStringLiteral("cancel"));
        column->addWidget(first);
        column->addWidget(field);
        column->addWidget(second);
        return body;
    }

    ScopedTheme m_theme;
    QWidget window;
    QPushButton* outside;
    Navigator* navigator;
    QPushButton* opener;
    // Null until makeDialog is called. The three then point to the controls of the dialog made
    // last and are valid as long as that dialog exists.
    QPushButton* first = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* second = nullptr;
};

TEST_F(NavigatorFocusTest, ADialogTakesTheFocusInItsFieldKeepsItAndGivesItBack)
{
    ASSERT_EQ(QApplication::focusWidget(), opener);
    auto* route = new Route(RouteKind::dialog, makeDialog());
    auto push = navigator->push(route);
    // The check button comes first in the layout, yet the focus goes to the text field, so that
    // the user can type at once.
    EXPECT_EQ(QApplication::focusWidget(), field) << "the first text field";
    // Tab and Backtab go round the dialog's own controls.
    QList<QWidget*> seen;
    // Four steps show the full round. From the field, Tab goes to second, wraps to first, returns
    // to the field and reaches second again, without touching the opener or the outside button.
    // Backtab then leads from second to the field.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget());
    }
    EXPECT_EQ(seen, (QList<QWidget*>{second, first, field, second}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // Focus set on a control beneath the dialog comes back into it.
    outside->setFocus();
    EXPECT_TRUE(route->content()->isAncestorOf(QApplication::focusWidget()));
    route->close();
    EXPECT_FALSE(awaitTask(std::move(push)).has_value());
    EXPECT_EQ(QApplication::focusWidget(), opener) << "back where it was";
}

// A focused control that turns busy keeps the focus in its route, on nothing a key would press,
// and takes it back when it is enabled again.
TEST_F(NavigatorFocusTest, AFocusedControlThatTurnsBusyGetsTheFocusBack)
{
    // Each button that a stray key could press has a counter, so a Space that reaches any of them
    // is noticed.
    int presses = 0;
    QObject::connect(outside, &QPushButton::clicked, [&presses] { ++presses; });
    // In a dialog, and on a page with no dialog.
    auto* route = new Route(RouteKind::dialog, makeDialog());
    auto push = navigator->push(route);
    int checks = 0;
    int cancels = 0;
    QObject::connect(first, &QPushButton::clicked, [&checks] { ++checks; });
    QObject::connect(second, &QPushButton::clicked, [&cancels] { ++cancels; });
    first->setFocus(Qt::TabFocusReason);
    // Qt by default moves the focus from a disabled widget to the next one in the chain, here a
    // button that Space would press. The navigator has to hold it on the dialog's layer, where the
    // key has no effect.
    first->setEnabled(false);
    QWidget* waiting = QApplication::focusWidget();
    EXPECT_TRUE(waiting == route->content()->parentWidget()) << "on the dialog's layer";
    QTest::keyClick(waiting, Qt::Key_Space);
    EXPECT_EQ(presses + cancels + checks, 0);
    first->setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), first);
    route->close();
    EXPECT_FALSE(awaitTask(std::move(push)).has_value());
    ASSERT_EQ(QApplication::focusWidget(), opener);
    // The same on the root page, without a dialog to hold the focus. It must not move to the
    // button outside the navigator, and it returns as soon as the opener is enabled again.
    opener->setEnabled(false);
    EXPECT_NE(QApplication::focusWidget(), outside);
    opener->setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

}  // namespace
}  // namespace veskar
