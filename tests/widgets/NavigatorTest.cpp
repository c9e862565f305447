#include "widgets/Navigator.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/Route.h"
#include "widgets/RouteLayer.h"
#include "widgets/ValueAnimation.h"

#include <QLabel>
#include <QTest>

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
        if (route)
            *route = r;
        return navigator.push(r);
    }

    ScopedTheme m_theme;
    Navigator navigator;
};

TEST_F(NavigatorTest, APushCompletesWithTheValueThePageClosesWith)
{
    auto* page = new QLabel(QStringLiteral("details"));
    QCoro::Task<std::optional<QVariant>> push = navigator.pushPage(page);
    Route* route = Route::of(page);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(navigator.topPage(), route);
    EXPECT_TRUE(page->isVisible());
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
        EXPECT_EQ(layer->contentRect(), QRect(480, 0, 320, 600)) << c.name;
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 300));
        // A tap on the sheet itself never closes it.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(600, 300));
        EXPECT_EQ(route->isOpen(), !c.dismissible) << c.name;
        if (route->isOpen())
            route->close();
        EXPECT_FALSE(awaitTask(std::move(sheet)).has_value()) << c.name;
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
    EXPECT_FALSE(navigator.maybePop()) << "an undismissible dialog stays, and so does the page beneath";
    EXPECT_TRUE(dialog->isOpen());
    dialog->setBarrierDismissible(true);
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
    std::optional<std::optional<QVariant>> seen;
    auto watcher = [](QCoro::Task<std::optional<QVariant>> t,
                       std::optional<std::optional<QVariant>>& out) -> QCoro::Task<> {
        out = co_await std::move(t);
    }(navigator->push(new Route(RouteKind::dialog, new QLabel)), seen);
    navigator.reset();
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->has_value());
}

TEST(Navigator, ASlidingPageIsPaintedFromPicturesUntilItEnds)
{
    ScopedTheme theme(purpleLight());  // real durations
    Navigator navigator;
    navigator.resize(400, 300);
    auto* root = new QLabel(QStringLiteral("root"));
    navigator.setRootPage(root);
    navigator.show();
    auto* page = new QLabel(QStringLiteral("next"));
    auto push = navigator.pushPage(page);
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
    EXPECT_EQ(Navigator::of(label), inner);
    EXPECT_EQ(Navigator::rootOf(label), &outer);
    QLabel loose;
    EXPECT_EQ(Navigator::rootOf(&loose), nullptr);
}

}  // namespace
}  // namespace veskar
