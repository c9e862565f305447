/*
 * Drives a container that grows from a closed row into a full page on a navigator, and checks its
 * geometry, opacities, visibility and results at chosen moments. The fixture builds one navigator
 * with one row, and its tests either set the route animation's progress by hand or call
 * finishTransitions() to jump to the end. The tests without the fixture install a theme with
 * instant routes, so they read the route straight after a tap or an open() call. An open() call
 * yields a task, awaited after the page has closed, whose optional value is empty when the page
 * closed with nothing.
 */
#include "widgets/OpenContainer.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/Navigator.h"
#include "widgets/OpenContainerView.h"
#include "widgets/Route.h"
#include "widgets/ValueAnimation.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

constexpr QRgb kOpenRed = 0xFFE53935;

// An open view painted one plain colour, so pictures show where it is drawn; it closes with
// "saved" when its button is pressed.
QWidget* redPage(const OpenContainer::CloseAction& close)
{
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // page would show what lies behind it and the red pixel counts would fail.
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kOpenRed));
    page->setPalette(palette);
    auto* save = new QPushButton(QStringLiteral("Save"), page);
    save->setObjectName(QStringLiteral("save"));
    // The close action is captured by copy because the reference parameter ends with this call,
    // while the click comes later. With the page as context object, the connection goes away
    // together with the page.
    QObject::connect(save, &QPushButton::clicked, page, [close] { close(QStringLiteral("saved")); });
    return page;
}

// A 400 x 600 navigator whose root page holds one 48 px row at y = 100 inside a container
// that opens into a red page; transitions take their real length (300 ms) but run only when
// a test moves them.
class OpenContainerTest : public testing::Test {
protected:
    // The theme is set up before the navigator is built. The margins fix the row's rectangle: 400
    // - 16 - 16 = 368 px wide, with its top at 100.
    explicit OpenContainerTest(OpenContainer::Options options = {}) : m_theme(purpleLight())
    {
        navigator.resize(400, 600);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 100, 16, 0);
        column->setSpacing(0);
        // The builder may run more than once. Each run adds to closedViewsBuilt and overwrites
        // openAction, so openAction belongs to the row built last.
        container = new OpenContainer(
            [this](OpenContainer::OpenAction open) {
                auto* row = new QLabel(QStringLiteral("DNS"));
                row->setFixedHeight(48);
                ++closedViewsBuilt;
                openAction = std::move(open);
                return row;
            },
            redPage, options);
        column->addWidget(container);
        column->addStretch();
        navigator.setRootPage(page);
        navigator.show();
    }

    // Null while the container is closed, so animation() and view() are null then too; frameAt()
    // may only be used while a route exists.
    Route* route() const { return container->route(); }
    ValueAnimation* animation() const { return route() ? route()->animation() : nullptr; }
    OpenContainerView* view() const { return route() ? qobject_cast<OpenContainerView*>(route()->content()) : nullptr; }
    void tapRow() { QTest::mouseClick(container->closedView(), Qt::LeftButton, {}, QPoint(20, 20)); }
    // The frame painted at a linear progress of the route animation.
    OpenContainerView::Frame frameAt(double progress)
    {
        animation()->setProgress(progress);
        return view()->frame();
    }

    // Declared before the navigator, so it is destroyed after it and the theme outlasts every
    // widget in the fixture.
    ScopedTheme m_theme;
    Navigator navigator;
    OpenContainer* container = nullptr;
    OpenContainer::OpenAction openAction;
    int closedViewsBuilt = 0;
};

TEST_F(OpenContainerTest, ATapOpensTheContainerFromTheRowsPlaceToTheWholeNavigator)
{
    tapRow();
    ASSERT_NE(route(), nullptr);
    EXPECT_EQ(navigator.topRoute(), route());
    EXPECT_EQ(view()->beginRect(), QRectF(16, 100, 368, 48));
    EXPECT_EQ(view()->endRect(), QRectF(0, 0, 400, 600));
    EXPECT_EQ(container->placeholderSize(), QSize(368, 48)) << "an empty box keeps the row's place";
    EXPECT_FALSE(container->closedView()->isVisible());

    // Expected opacity between 0.2 and 0.4 is (progress - 0.2) / 0.2, so 0.3 gives 0.1 / 0.2 =
    // 0.5. The closed picture stays fully opaque throughout, as the open view fades in over it.
    struct Case {
        double progress;
        double openOpacity;
        bool whole;  // the container fills the navigator
    };
    // Nothing of the open view during the first fifth, then it fades in over the next fifth.
    const Case cases[] = {{0.0, 0.0, false}, {0.1, 0.0, false}, {0.2, 0.0, false}, {0.3, 0.5, false}, {0.4, 1.0, false},
        {0.7, 1.0, false}, {1.0, 1.0, true}};
    for (const Case& c : cases) {
        const OpenContainerView::Frame f = frameAt(c.progress);
        EXPECT_NEAR(f.openOpacity, c.openOpacity, 1e-9) << c.progress;
        EXPECT_DOUBLE_EQ(f.closedOpacity, 1.0) << c.progress;
        EXPECT_TRUE(f.closedLayer) << "the row's picture stands in for the hidden row";
        EXPECT_EQ(f.rect == view()->endRect(), c.whole) << c.progress;
        EXPECT_TRUE(view()->endRect().contains(f.rect)) << c.progress;
    }
    // Moving the progress back to 0 must give the starting rectangle again, so the frame depends
    // on the progress alone and not on the frames before it.
    EXPECT_EQ(frameAt(0).rect, view()->beginRect());
    EXPECT_EQ(closedViewsBuilt, 2) << "the row, and the picture of it that the container shows";
}

TEST_F(OpenContainerTest, TheOpenViewIsPaintedOnlyOnceItsFadeBegins)
{
    tapRow();
    // Samples every fourth pixel both ways, so a 400 x 600 picture gives 100 x 150 = 15000
    // samples. The colour tolerance lets slightly blended pixels count as red.
    const auto redPixels = [this] {
        const QImage shot = picture(navigator);
        int count = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                count += colourDistance(shot.pixelColor(x, y), QColor::fromRgb(kOpenRed)) < 40;
        return count;
    };
    // 0.15 lies before the fade starts at 0.2 and 0.45 lies after it ends at 0.4, so the first
    // picture must have no red and the second some. The limit of 140 * 100 = 14000 samples used
    // below is a little under the full 15000.
    animation()->setProgress(0.15);
    EXPECT_EQ(redPixels(), 0);
    animation()->setProgress(0.45);
    const int partWay = redPixels();
    EXPECT_GT(partWay, 0);
    navigator.finishTransitions();
    EXPECT_EQ(route()->status(), AnimationStatus::completed);
    EXPECT_GT(redPixels(), 140 * 100) << "the open view fills the navigator";
    EXPECT_LT(partWay, 140 * 100) << "part-way the container covers only part of it";
}

TEST_F(OpenContainerTest, TheRowIsHiddenWhileOpenAndComesBackWhenTheContainerHasClosed)
{
    // The task is kept until the end of the test, because its value only arrives once the page has
    // closed.
    QCoro::Task<std::optional<QVariant>> opened = container->open();
    // A QPointer turns null if the row is deleted, so the checks below can tell a hidden row from
    // one that was destroyed and rebuilt.
    QPointer<QWidget> row = container->closedView();
    navigator.finishTransitions();
    EXPECT_FALSE(container->closedViewVisible());
    EXPECT_FALSE(container->placeholderSize()) << "hidden, not replaced";
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isVisible());
    QWidget* openView = view()->openView();
    EXPECT_TRUE(openView->isVisible());
    EXPECT_EQ(openView->geometry(), QRect(0, 0, 400, 600));

    // The click runs the close action with "saved". The transition back has only begun here, so
    // the route still exists and the view can be examined before finishTransitions() ends it.
    QTest::mouseClick(openView->findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
    EXPECT_EQ(container->placeholderSize(), QSize(368, 48)) << "closing starts with an empty box";
    EXPECT_TRUE(view()->frame().closedLayer);
    EXPECT_FALSE(view()->interrupted());
    navigator.finishTransitions();
    EXPECT_TRUE(container->closedViewVisible());
    EXPECT_FALSE(container->placeholderSize());
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row.data(), container->closedView()) << "the same row, kept alive";
    EXPECT_EQ(container->route(), nullptr);
    const std::optional<QVariant> result = awaitTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), QStringLiteral("saved"));
}

TEST_F(OpenContainerTest, ClosingRunsTheFlippedSequencesUnlessItTurnedBackWhileOpening)
{
    struct Case {
        const char* name;
        double closeAt;  // progress when closed: 1 = after the opening ended
        bool interrupted;
        // open opacity at these progresses on the way back
        double at70;
        double at30;
    };
    // On the flipped way back, 0.7 is midway between 0.8 and 0.6, giving 0.5, and 0.3 is past the
    // fade, giving 0. Turned back, the opening's values apply: 0.7 is above 0.4, giving 1, and 0.3
    // gives 0.5.
    const Case cases[] = {
        // Flipped: the open view fades out in the first fifth of the way back (0.8 .. 0.6).
        {"closed once open", 1.0, false, 0.5, 0.0},
        // Turned back half-way: the listed sequences, so it retraces its path.
        {"closed while opening", 0.5, true, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        Route* r = nullptr;
        {
            auto task = container->open();
            r = route();
            if (c.closeAt >= 1)
                navigator.finishTransitions();
            else
                animation()->setProgress(c.closeAt);
            // Taken before close(), as the interrupted case later compares it with the frame at
            // the same progress on the way back.
            const OpenContainerView::Frame before = view()->frame();
            r->close();
            EXPECT_EQ(view()->interrupted(), c.interrupted) << c.name;
            EXPECT_NEAR(frameAt(0.7).openOpacity, c.at70, 1e-9) << c.name;
            EXPECT_NEAR(frameAt(0.3).openOpacity, c.at30, 1e-9) << c.name;
            // For the uninterrupted case the bound is 48 + 0.3 * 552 = 213.6 px: half-way back,
            // less than a third of the extra height may be left.
            if (c.interrupted) {
                // The same curve both ways: the container stands where it stood.
                EXPECT_EQ(frameAt(c.closeAt).rect, before.rect) << c.name;
            } else {
                // The flipped easing: the container loses most of its height early on its way back.
                EXPECT_LT(frameAt(0.5).rect.height(), 48 + 0.3 * (600 - 48)) << c.name;
            }
            navigator.finishTransitions();
            EXPECT_FALSE(awaitTask(std::move(task)).has_value()) << c.name;
        }
        EXPECT_TRUE(container->closedViewVisible()) << c.name;
        EXPECT_FALSE(container->placeholderSize()) << c.name;
        // No event loop runs between the rounds, so deferred deletions are delivered by hand;
        // otherwise leftovers of one case would still exist during the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OpenContainerTest, OpenActionsTapsAndTheBackAction)
{
    // The closed view's own action opens the container; opening again waits for the same page.
    openAction();
    Route* first = route();
    ASSERT_NE(first, nullptr);
    // A second open() while the page is up must not push another route; its task ends with the
    // first page, here with no value.
    auto again = container->open();
    EXPECT_EQ(route(), first);
    navigator.finishTransitions();
    // The back action closes the open page with nothing.
    QTest::keyClick(&navigator, Qt::Key_Escape);
    navigator.finishTransitions();
    EXPECT_FALSE(awaitTask(std::move(again)).has_value());
    EXPECT_EQ(route(), nullptr);
    EXPECT_FALSE(navigator.canPop());
}

TEST(OpenContainer, AButtonInTheClosedViewKeepsItsTapAndAnUntappableContainerIgnoresTaps)
{
    ScopedTheme instant(instantRoutes());
    struct Case {
        const char* name;
        bool tappable;
        bool tapButton;
        bool opens;
    };
    const Case cases[] = {
        {"tap on the row", true, false, true},
        {"tap on the row's button", true, true, false},
        {"untappable", false, false, false},
    };
    for (const Case& c : cases) {
        Navigator navigator;
        navigator.resize(400, 600);
        OpenContainer::Options options;
        options.tappable = c.tappable;
        auto* container = new OpenContainer(
            [](OpenContainer::OpenAction) {
                auto* row = new QWidget;
                row->setFixedHeight(48);
                auto* more = new QPushButton(QStringLiteral("More"), row);
                more->setObjectName(QStringLiteral("more"));
                // The button covers x 300 to 359, so a tap at (10, 10) in the row misses it. The
                // same point measured from the button's own corner hits it.
                more->setGeometry(300, 8, 60, 32);
                return row;
            },
            redPage, options);
        navigator.setRootPage(container);
        navigator.show();
        QWidget* target =
            c.tapButton ? container->findChild<QWidget*>(QStringLiteral("more")) : container->closedView();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(container->route() != nullptr, c.opens) << c.name;
    }
}

TEST(OpenContainer, OpensInTheNearestOrTheRootNavigatorAndNowhereWithoutOne)
{
    ScopedTheme instant(instantRoutes());
    const auto row = [](OpenContainer::OpenAction) {
        return new QLabel(QStringLiteral("row"));
    };
    // With the option off the route belongs to the inner navigator, the nearest one; with it on,
    // to the outer one.
    for (bool root : {false, true}) {
        Navigator outer;
        outer.resize(500, 500);
        auto* inner = new Navigator;
        inner->resize(300, 300);
        OpenContainer::Options options;
        options.useRootNavigator = root;
        auto* container = new OpenContainer(row, redPage, options);
        inner->setRootPage(container);
        outer.setRootPage(inner);
        outer.show();
        auto task = container->open();
        ASSERT_NE(container->route(), nullptr);
        EXPECT_EQ(container->route()->navigator(), root ? &outer : inner) << root;
        container->route()->close(7);
        EXPECT_EQ(awaitTask(std::move(task))->toInt(), 7);
    }
    // This container has no navigator above it: open() must finish with no value and leave the row
    // showing.
    OpenContainer loose(row, redPage);
    EXPECT_FALSE(awaitTask(loose.open()).has_value());
    EXPECT_TRUE(loose.closedViewVisible());
}

TEST(OpenContainer, TheRowComesBackWhenItsNavigatorGoesWhileOpen)
{
    ScopedTheme instant(instantRoutes());
    auto navigator = std::make_unique<Navigator>();
    navigator->resize(400, 400);
    navigator->setRootPage(new QLabel);
    navigator->show();
    // The row's page opens the container, then moves out of the navigator, which goes away.
    auto page = std::make_unique<QWidget>(navigator.get());
    auto* column = new QVBoxLayout(page.get());
    auto* container = new OpenContainer([](OpenContainer::OpenAction) { return new QLabel(QStringLiteral("row")); },
        redPage, page.get());
    column->addWidget(container);
    page->show();
    // The outer optional tells whether the task has ended, the inner one whether it brought a
    // value. A dismissed page therefore leaves the outer set and the inner empty.
    std::optional<std::optional<QVariant>> seen;
    // The coroutine takes the task and the output as parameters and captures nothing: the lambda
    // is a temporary that is gone before the coroutine resumes, and captures would go with it.
    auto watcher = [](QCoro::Task<std::optional<QVariant>> t,
                       std::optional<std::optional<QVariant>>& out) -> QCoro::Task<> {
        out = co_await std::move(t);
    }(container->open(), seen);
    ASSERT_NE(container->route(), nullptr);
    EXPECT_FALSE(container->closedViewVisible());
    // Must come before the reset: a parent widget deletes its children, which would destroy the
    // page and the container while the unique_ptr still owns them.
    page->setParent(nullptr);
    navigator.reset();
    // No events have been processed since the reset, so the task must have ended during the
    // navigator's destruction itself. The row's return does need the event loop, hence
    // processEvents() before the last checks.
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->has_value()) << "a page still open when its navigator goes counts as dismissed";
    EXPECT_FALSE(container->closedViewVisible()) << "given back after the teardown, not during it";
    QCoreApplication::processEvents();
    EXPECT_TRUE(container->closedViewVisible());
    EXPECT_FALSE(container->placeholderSize());
}

}  // namespace
}  // namespace veskar
