/*
 * Runs the plan list, the plan detail page, the pending order dialog and single plan cards against
 * a PlansWorld, whose fields set the answers and failures and count the requests. A test fills the
 * world, builds a page from its context, shows it and waits with QTRY checks until the answer has
 * reached the widgets, which are found by object name. Closing one of the world's gates holds an
 * answer back, so the waiting state can be examined before the gate opens. Where one page leads to
 * another a Navigator hosts them, and settle() must run before the new page is looked up. The card
 * tests compare painted pictures instead.
 */
#include "PlansWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/orders/PaymentPage.h"
#include "pages/plans/PendingOrderDialog.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/plans/PlanListPage.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"
#include "widgets/PullToRefresh.h"
#include "widgets/RichTextView.h"
#include "widgets/Snackbar.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include "support/QtWaits.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The shift is done in 64 bits and keeps the products made from it there too: 100 * kGibibyte is
// 107374182400, beyond a 32-bit integer.
constexpr qint64 kGibibyte = qint64(1) << 30;

// Prices are in hundredths, so 1000 is shown as ¥10.00. A null monthPrice makes a plan with no
// price at all, and leaving out the content differs from giving an empty text.
Plan plan(qint64 id, std::optional<qint64> monthPrice, std::optional<QString> content = std::nullopt)
{
    Plan p;
    p.id = id;
    p.name = QStringLiteral("Plan %1").arg(id);
    p.prices.monthPrice = monthPrice;
    p.content = std::move(content);
    return p;
}

// A failed ASSERT returns from this function alone: the test is marked as failed, but the caller
// goes on with its next line.
void tap(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Brings the navigator to rest after a page is opened. Several turns are run because handling one
// event may post another, and the transitions are finished last, once the events that start them
// have been handled.
void settle(Navigator& navigator)
{
    for (int i = 0; i < 3; ++i) {
        // processEvents() called outside a running event loop leaves objects given to
        // deleteLater() alive, so their deletion is delivered by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    navigator.finishTransitions();
}

/// The column of each card in the grid, in list order.
QList<int> cardColumns(PlanListPage& page)
{
    auto* grid = page.findChild<QWidget*>(QStringLiteral("plansCards"));
    // The cast is unchecked: plansCards has to keep a QGridLayout, or this reads the wrong type.
    auto* layout = static_cast<QGridLayout*>(grid->layout());
    QList<int> columns;
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int span = 0;
        layout->getItemPosition(i, &row, &column, &rows, &span);
        // Whatever else the grid holds is skipped, so the list has one entry for each card. With
        // three cards in two columns it reads 0, 1, 0.
        if (qobject_cast<PlanCard*>(layout->itemAt(i)->widget())) {
            columns.append(column);
        }
    }
    return columns;
}

/// Three wheel notches up over the list's view while it is at its top: a pull past the threshold.
void pullDown(QScrollArea* area)
{
    ASSERT_NE(area, nullptr);
    // The wheel rests at the next turn of the event loop.
    area->viewport()->findChild<PullToRefresh*>()->setRestDelay(std::chrono::milliseconds(0));
    // An angle of 120 is one notch of a common wheel, positive meaning up. The events have no
    // scroll phase, as from a plain mouse, so nothing in them marks the end of the pull; the rest
    // delay set above does that.
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
}

TEST(PlanListPageTest, PullingTheListDownFetchesThePlansAgain)
{
    PlansWorld world;
    world.plans = {plan(1, 1000)};
    PlanListPage page(world.context);
    page.resize(500, 600);
    page.show();
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr);
    // The answer changes between the two fetches, so the second card can come only from the
    // reload.
    world.plans = {plan(1, 1000), plan(2, 2000)};
    pullDown(page.findChild<QScrollArea*>(QStringLiteral("plansScroll")));
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
    // One fetch for the first showing and one for the pull: its three notches must not ask three
    // times.
    EXPECT_EQ(world.planFetches, 2);
}

TEST(PlanListPageTest, OneColumnUpTo600PixelsAndTwoAbove)
{
    PlansWorld world;
    // Three plans are the fewest that show a second row starting again at column 0. The last has
    // no price, for the header check below.
    world.plans = {plan(1, 1000), plan(2, 2000), plan(3, std::nullopt)};
    PlanListPage page(world.context);
    page.resize(600, 700);
    page.show();
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard3")) != nullptr);
    EXPECT_EQ(cardColumns(page), (QList<int>{0, 0, 0}));
    // One pixel more than the width above, so the two sizes stand on either side of the limit.
    page.resize(601, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardColumns(page), (QList<int>{0, 1, 0}));
    // A plan without a price shows only its name in the header.
    EXPECT_EQ(page.findChild<PlanCard*>(QStringLiteral("planCard3"))->view().price, QString());
    EXPECT_EQ(page.findChild<PlanCard*>(QStringLiteral("planCard1"))->view().price, QStringLiteral("¥10.00"));
    EXPECT_EQ(page.findChild<PlanCard*>(QStringLiteral("planCard1"))->view().period, QStringLiteral("Monthly"));
    // The eleventh card would take indigo 600; the first takes indigo 700.
    EXPECT_EQ(page.findChild<PlanCard*>(QStringLiteral("planCard1"))->color(), QColor(0x30, 0x3F, 0x9F));
}

// The page is kept between showings; each showing after the first reads the plans again.
TEST(PlanListPageTest, ShowingThePageAgainFetchesThePlansAgain)
{
    PlansWorld world;
    world.plans = {plan(1, 1000)};
    // The label already names this tab when the page is built, so the first showing makes a single
    // fetch, not one for the showing and another for the visit.
    world.f.providers->currentPageLabel.set(PageLabel::plans);
    PlanListPage page(world.context);
    page.resize(500, 600);
    page.show();
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr);
    EXPECT_EQ(world.planFetches, 1);
    world.plans = {plan(1, 1000), plan(2, 2000)};
    // Leaving the tab must not fetch; the count is read before coming back, so a fetch made too
    // early would be noticed.
    world.f.providers->currentPageLabel.set(PageLabel::dashboard);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.planFetches, 1);
    world.f.providers->currentPageLabel.set(PageLabel::plans);
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
    EXPECT_EQ(world.planFetches, 2);
}

// However a reload starts (a pull, a visit of the tab, F5), the plans shown stay on screen under
// a small indicator until the answer comes, and one reload is asked for.
TEST(PlanListPageTest, AReloadKeepsThePlansShownUntilItsAnswerComes)
{
    // Each row starts a reload in its own way. The functions take both the world and the page
    // because a visit is made through the page label, and the others through the page's widgets or
    // keys. Lambdas without captures convert to the plain function pointer.
    const struct {
        const char* name;
        void (*reload)(PlansWorld&, PlanListPage&);
    } cases[] = {
        {"a pull",
            [](PlansWorld&, PlanListPage& page) {
                pullDown(page.findChild<QScrollArea*>(QStringLiteral("plansScroll")));
            }},
        {"a visit of the tab",
            [](PlansWorld& world, PlanListPage&) {
                // The label goes to another page first, so that setting it to plans is a change
                // and counts as a visit.
                world.f.providers->currentPageLabel.set(PageLabel::dashboard);
                world.f.providers->currentPageLabel.set(PageLabel::plans);
            }},
        {"F5",
            [](PlansWorld&, PlanListPage& page) {
                QTest::keyClick(&page, Qt::Key_F5);
            }},
        {"Ctrl+R",
            [](PlansWorld&, PlanListPage& page) {
                QTest::keyClick(&page, Qt::Key_R, Qt::ControlModifier);
            }},
    };
    for (const auto& c : cases) {
        PlansWorld world;
        world.plans = {plan(1, 1000)};
        world.f.providers->currentPageLabel.set(PageLabel::plans);
        PlanListPage page(world.context);
        page.resize(500, 600);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page)) << c.name;
        QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr);
        world.plans = {plan(1, 1000), plan(2, 2000)};
        // Closed only after the first load, so that the reload is the one held. The world counts a
        // fetch when it is asked for, which is why the count reaches 2 with the gate still shut.
        world.plansGate.closed = true;
        c.reload(world, page);
        // A fixed number of turns, not a wait for a condition: a second, unwanted request needs
        // the chance to show up before the count is read.
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(world.planFetches, 2) << c.name;
        EXPECT_TRUE(page.findChild<PlanCard*>(QStringLiteral("planCard1"))->isVisible()) << c.name;
        EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("plansRefreshing"))->isVisible()) << c.name;
        EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("plansLoading"))->isVisible()) << c.name;
        world.plansGate.open();
        QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
        EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("plansRefreshing"))->isVisible()) << c.name;
        // Read again after the answer, in case its arrival had started another fetch.
        EXPECT_EQ(world.planFetches, 2) << c.name;
    }
}

// The reading at each visit is quiet: when it fails the plans shown stay, without the failure.
TEST(PlanListPageTest, AVisitWhoseReadingFailsKeepsThePlansShown)
{
    PlansWorld world;
    world.plans = {plan(1, 1000)};
    world.f.providers->currentPageLabel.set(PageLabel::plans);
    PlanListPage page(world.context);
    page.resize(500, 600);
    page.show();
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr);
    // Set after the first load has succeeded, so only the visit's reading fails.
    world.plansFailure = QStringLiteral("timed out");
    world.f.providers->currentPageLabel.set(PageLabel::dashboard);
    world.f.providers->currentPageLabel.set(PageLabel::plans);
    // The fetch is waited for first. The indicator is also hidden before the reload begins, so the
    // next check alone could pass too early.
    QTRY_COMPARE(world.planFetches, 2);
    QTRY_VERIFY(!page.findChild<QWidget*>(QStringLiteral("plansRefreshing"))->isVisible());
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard1"))->isVisible());
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("plansError"))->isVisible());
}

// A panel slow to answer: after a while the spinner says so, and the request's time-out ends
// the wait with the failure and Retry.
TEST(PlanListPageTest, ASlowPanelIsSaidSoAndItsTimeOutEndsTheWait)
{
    PlansWorld world;
    world.plans = {plan(1, 1000)};
    // The closed gate and the failure work together: the request hangs as long as the gate is
    // shut, then ends with the failure and not with the plans.
    world.plansGate.closed = true;
    world.plansFailure = QStringLiteral("The request timed out");
    PlanListPage page(world.context);
    // Set before the page is shown, so it holds for the first wait. With a delay of zero the slow
    // text comes without the test spending real time.
    page.findChild<LoadStateView*>()->setSlowAfter(std::chrono::milliseconds(0));
    page.resize(500, 600);
    page.show();
    auto* line = page.findChild<QLabel*>(QStringLiteral("plansLoadingText"));
    ASSERT_NE(line, nullptr);
    QTRY_VERIFY(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("The server is slow to answer..."));
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("plansLoading"))->isVisible());
    world.plansGate.open();
    QTRY_VERIFY(page.findChild<QLabel*>(QStringLiteral("plansError"))->isVisible());
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("plansError"))->text(),
        QStringLiteral("Failed to get plan info: The request timed out"));
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("plansRetry"))->isVisible());
}

TEST(PlanListPageTest, FailureEmptyAndContentViews)
{
    // One row for each end of a load: visible is the object name of the label that must appear and
    // text is its whole wording. A row fails either by a plain text in failure or by a ready
    // exception in panelFailure; with neither set, the load succeeds.
    struct Case {
        const char* name;
        QList<Plan> plans;
        std::optional<QString> failure;
        QString visible;
        QString text;
        std::exception_ptr panelFailure = nullptr;
    };
    const QString heading = QStringLiteral("Failed to get plan info");
    const auto panelFailure = [&](const QString& reason) {
        return std::make_exception_ptr(PanelError(heading, reason));
    };
    // An empty failure text is still a failure, since the optional holds a value: the heading then
    // stands alone, without a colon. In the next row the prefix "Exception: " is dropped, so
    // "Exception: timed out" ends as "Failed to get plan info: timed out".
    const Case cases[] = {
        {"an empty failure text", {}, QString(), QStringLiteral("plansError"),
            QStringLiteral("Failed to get plan info")},
        {"a failure", {}, QStringLiteral("Exception: timed out"), QStringLiteral("plansError"),
            QStringLiteral("Failed to get plan info: timed out")},
        {"no plans", {}, std::nullopt, QStringLiteral("plansEmpty"), QStringLiteral("No available plan")},
        // The panel client's failure already carries the same heading: it is shown once.
        {"a network failure", {}, std::nullopt, QStringLiteral("plansError"),
            QStringLiteral("Failed to get plan info: Network error, please check your connection"),
            panelFailure(QStringLiteral("Network error, please check your connection"))},
        {"an unreadable answer", {}, std::nullopt, QStringLiteral("plansError"),
            QStringLiteral("Failed to get plan info: The server's answer could not be read"),
            panelFailure(QStringLiteral("The server's answer could not be read"))},
        {"the panel's own message", {}, std::nullopt, QStringLiteral("plansError"),
            QStringLiteral("Failed to get plan info: busy"),
            std::make_exception_ptr(PanelError(QStringLiteral("busy")))},
    };
    for (const Case& c : cases) {
        PlansWorld world;
        world.plans = c.plans;
        world.plansFailure = c.failure;
        world.plansError = c.panelFailure;
        PlanListPage page(world.context);
        page.resize(500, 600);
        page.show();
        // The wait is for the label to be visible, not to exist. The lookup is dereferenced at
        // once, so the label has to be there, if hidden, from the start.
        QTRY_VERIFY(page.findChild<QLabel*>(c.visible)->isVisible());
        EXPECT_EQ(page.findChild<QLabel*>(c.visible)->text(), c.text) << c.name;
    }
}

TEST(PlanListPageTest, ADescriptionListShowsItsMarksAndOtherTextIsHtml)
{
    PlansWorld world;
    // Four kinds of description: a JSON array becomes a feature list, a JSON object is not a list
    // and goes to the HTML view, an empty text gives no content box, and 50000 nested div tags,
    // 250000 characters of markup around one word, are too much to render as HTML.
    world.plans = {
        plan(1, 100, QStringLiteral(R"([{"feature":"Fast","support":true},{"feature":"Ads","support":false}])")),
        plan(2, 100, QStringLiteral(R"({"feature":"x"})")), plan(3, 100, QString()),
        plan(4, 100, QStringLiteral("<div>").repeated(50000) + QStringLiteral("Deep"))};
    PlanListPage page(world.context);
    page.resize(500, 900);
    page.show();
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard4")) != nullptr);
    // A description beyond what renders in a moment is shown as its plain text.
    auto* deep =
        page.findChild<PlanCard*>(QStringLiteral("planCard4"))->findChild<RichTextView*>(QStringLiteral("planHtml"));
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->isShownPlain());
    EXPECT_EQ(deep->toPlainText(), QStringLiteral("Deep"));
    // The limit must not catch ordinary text: a short description still goes through the HTML
    // view's normal rendering.
    EXPECT_FALSE(page.findChild<PlanCard*>(QStringLiteral("planCard2"))
                     ->findChild<RichTextView*>(QStringLiteral("planHtml"))
                     ->isShownPlain());
    auto* first = page.findChild<PlanCard*>(QStringLiteral("planCard1"));
    EXPECT_EQ(first->view().features,
        (QList<PlanFeature>{{QStringLiteral("Fast"), true}, {QStringLiteral("Ads"), false}}));
    EXPECT_NE(page.findChild<PlanCard*>(QStringLiteral("planCard2"))->findChild<QWidget*>(QStringLiteral("planHtml")),
        nullptr);
    EXPECT_TRUE(first->view().contentBox);
    EXPECT_FALSE(page.findChild<PlanCard*>(QStringLiteral("planCard3"))->view().contentBox);
}

// The lines a description's writer typed stay lines on the card, whether the description is
// plain text or markup without breaks of its own; markup that lays out its lines keeps its own.
TEST(PlanListPageTest, ADescriptionKeepsItsLineBreaks)
{
    struct Case {
        const char* name;
        QString description;
        QString shown;
    };
    // The rows cover the ways a break can be lost or doubled: "\r\n" counts as one break, the "<"
    // in plain text is not taken for a tag, and the newlines between paragraphs or list items add
    // no blank lines to those the markup makes.
    const Case cases[] = {
        {"plain lines", QStringLiteral("Fast nodes\nNo ads\r\nSupport < 1 h"),
            QStringLiteral("Fast nodes\nNo ads\nSupport < 1 h")},
        {"inline markup with lines", QStringLiteral("<b>Fast</b> nodes\nNo ads"), QStringLiteral("Fast nodes\nNo ads")},
        {"paragraphs", QStringLiteral("<p>Fast nodes</p>\n<p>No ads</p>"), QStringLiteral("Fast nodes\nNo ads")},
        {"a list", QStringLiteral("<ul>\n<li>Fast</li>\n<li>No ads</li>\n</ul>"), QStringLiteral("Fast\nNo ads")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlansWorld world;
        world.plans = {plan(1, 100, c.description)};
        PlanListPage page(world.context);
        page.resize(500, 900);
        page.show();
        QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr);
        auto* html = page.findChild<PlanCard*>(QStringLiteral("planCard1"))
                         ->findChild<RichTextView*>(QStringLiteral("planHtml"));
        ASSERT_NE(html, nullptr);
        QString text = html->toPlainText();
        // A list item's bullet is drawn, not text; Qt marks a break inside a paragraph apart.
        text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
        // Trimming leaves breaks at the very start or end out of the comparison; those between the
        // lines still count.
        EXPECT_EQ(text.trimmed(), c.shown);
    }
}

// Follows one purchase from the list to the detail page. The plan's record is held at a gate, so
// the buttons can be compared while the request is under way.
TEST(PlanListPageTest, BuyDisablesOnlyThatPlanUntilItsRecordArrives)
{
    PlansWorld world;
    world.plans = {plan(1, 1000), plan(2, 2000)};
    world.detailGate.closed = true;
    // Declared after the world and so destroyed before it: the pages shown in it go while the
    // context they were built from still exists.
    Navigator navigator;
    navigator.resize(900, 700);
    auto* page = new PlanListPage(world.context);
    navigator.setRootPage(page);
    navigator.show();
    QTRY_VERIFY(page->findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
    auto* first =
        page->findChild<PlanCard*>(QStringLiteral("planCard1"))->findChild<QPushButton*>(QStringLiteral("buyButton"));
    auto* second =
        page->findChild<PlanCard*>(QStringLiteral("planCard2"))->findChild<QPushButton*>(QStringLiteral("buyButton"));
    tap(first);
    // Checked without waiting: the click is handled inside tap(), so the button has to be disabled
    // by the time it returns and a second click could not start another request.
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    // The record is set while the request is still held, before the gate lets the answer go.
    world.detail = PlanDetail{};
    world.detail->id = 1;
    world.detail->prices.monthPrice = 1000;
    world.detailGate.open();
    QTRY_VERIFY(first->isEnabled());
    settle(navigator);
    EXPECT_NE(navigator.findChild<PlanDetailPage*>(), nullptr);
}

// A plan name of one unbroken word thousands of characters long wraps inside the window: the
// page keeps to the window's width, with the Check button and the amounts on screen.
TEST(PlanDetailPageTest, AnUnbrokenLongNameWrapsWithinTheWindow)
{
    PlansWorld world;
    world.plans = {plan(1, 1000)};
    Navigator navigator;
    navigator.resize(900, 700);
    auto* list = new PlanListPage(world.context);
    navigator.setRootPage(list);
    navigator.show();
    QTRY_VERIFY(list->findChild<PlanCard*>(QStringLiteral("planCard1")) != nullptr);
    world.detail = PlanDetail{};
    world.detail->id = 1;
    // The list knows the plan by its short name; the 5000 letters come only with the record
    // fetched on Buy, so it is the detail page that has to cope with them.
    world.detail->name = QString(5000, QLatin1Char('W'));
    world.detail->prices.monthPrice = 1000;
    tap(list->findChild<PlanCard*>(QStringLiteral("planCard1"))->findChild<QPushButton*>(QStringLiteral("buyButton")));
    QTRY_VERIFY(navigator.findChild<PlanDetailPage*>() != nullptr);
    settle(navigator);
    auto* page = navigator.findChild<PlanDetailPage*>();
    QCoreApplication::processEvents();

    const QRect window = navigator.rect();
    // Only the horizontal place is checked, as the page may be taller than the window. The corner
    // is mapped into the navigator's coordinates, and right() is the last pixel inside: in a
    // window 900 wide it is 899.
    auto onScreen = [&](const QWidget* widget) {
        const QRect at(widget->mapTo(&navigator, QPoint(0, 0)), widget->size());
        return widget->isVisible() && at.left() >= 0 && at.right() <= window.right();
    };
    EXPECT_LE(page->width(), navigator.width());
    auto* check = page->findChild<QPushButton*>(QStringLiteral("checkCouponButton"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(onScreen(check));
    const auto labels = page->findChildren<QLabel*>();
    int amounts = 0;
    for (const QLabel* label : labels) {
        // The price of 1000 hundredths reads 10.00, which picks out the labels showing an amount
        // without naming each one.
        if (label->isVisible() && label->text().contains(QStringLiteral("10.00"))) {
            ++amounts;
            EXPECT_TRUE(onScreen(label)) << label->text().toStdString();
        }
    }
    // Had no label matched, the loop would have checked nothing and passed.
    EXPECT_GT(amounts, 0);
    auto* name = page->findChild<QWidget*>(QStringLiteral("planDetailName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(onScreen(name));
    // More than three text lines high, so the name really was wrapped and not cut to one line.
    EXPECT_GT(name->height(), 3 * name->fontMetrics().height());
    // As tall as its lines at its width, not as at the narrowest width it could have.
    EXPECT_LE(name->height(), 2 * name->heightForWidth(name->width()));
    // The picture is there to be looked at; whether saving it works does not decide the test.
    navigator.grab().save(
        QDir(QStringLiteral(VESKAR_PLANS_SCREENSHOTS)).filePath(QStringLiteral("plan-detail-long-name.png")));
}

// The reset price is the only one set, so its tile is the single choice, at index 0. The id must
// match the planId in usedOnPlan7(), so that the subscription belongs to this plan.
PlanDetail resetOnlyPlan()
{
    PlanDetail d;
    d.id = 7;
    d.renew = 1;
    d.transferEnable = 100;
    d.prices.resetPrice = 500;
    return d;
}

// A subscription to plan 7 that ends one day from now on the given clock. The clock counts
// milliseconds and the expiry seconds, hence the division before 86400 is added. Traffic is in
// bytes, while the plan itself states 100 in GB.
SubscribeInfo usedOnPlan7(qint64 usedGb, const FakeClock& clock)
{
    SubscribeInfo info = SubscribeInfo::empty();
    info.planId = 7;
    info.expiredAt = clock.nowMs() / 1000 + 86400;
    info.transferEnable = 100 * kGibibyte;
    info.d = usedGb * kGibibyte;
    return info;
}

// Each case is looked at twice: while the subscription's answer is held back, when all three must
// behave alike, and after it has come, when they part.
TEST(PlanDetailPageTest, AResetPackageWaitingOrRefusedIsNeitherChosenNorBought)
{
    struct Case {
        const char* name;
        std::optional<qint64> usedGb;  // none: the subscription cannot be had
        bool drawnAfter;
        bool canBuyAfter;
    };
    // With 100 GB allowed, 90 used makes the reset eligible and 10 does not, which takes its tile
    // away. If the subscription cannot be had the tile stays drawn, but nothing is chosen and Buy
    // stays off.
    const Case cases[] = {{"eligible", 90, true, true}, {"not eligible", 10, false, false},
        {"never known", std::nullopt, true, false}};
    for (const Case& c : cases) {
        PlansWorld world;
        world.subscriptionGate.closed = true;
        // Without a figure the world's subscription is left unset, so the answer that comes brings
        // none.
        if (c.usedGb) {
            world.subscription = usedOnPlan7(*c.usedGb, world.clock);
        }
        PlanDetailPage page(world.context, resetOnlyPlan());
        page.resize(700, 800);
        page.show();
        QCoreApplication::processEvents();
        auto* buy = page.findChild<QPushButton*>(QStringLiteral("buyNowButton"));
        // Still waiting for the subscription: shown as checking, not chosen, not bought.
        EXPECT_FALSE(page.selected().has_value()) << c.name;
        EXPECT_FALSE(buy->isEnabled()) << c.name;
        EXPECT_NE(page.findChild<QWidget*>(QStringLiteral("tile_reset_price")), nullptr) << c.name;
        // Choosing by hand must be refused too, not just left out of the automatic choice.
        page.choose(0);
        EXPECT_FALSE(page.selected().has_value()) << c.name;
        world.subscriptionGate.open();
        // Waiting for the answer itself matters in the third case, where the tile and the button
        // look the same before and after it.
        QTRY_COMPARE(world.subscriptionAnswers, 1);
        QCoreApplication::processEvents();
        // A tile given to deleteLater() would still be found as a child until its deletion is
        // delivered, and the lookup below would take it for drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("tile_reset_price")) != nullptr, c.drawnAfter) << c.name;
        EXPECT_EQ(buy->isEnabled(), c.canBuyAfter) << c.name;
        EXPECT_EQ(page.selected().has_value(), c.canBuyAfter) << c.name;
    }
}

// Right to left the plan's traffic keeps its order inside the Persian facts line: "GB 100"
// is what the line read when the figure was not isolated from its sentence.
TEST(PlanDetailPageTest, TheTrafficInTheFactsLineKeepsItsOrderRightToLeft)
{
    PlansWorld world;
    // The direction belongs to the whole application. The page lives in an inner block so that it
    // is gone before the direction is set back for later tests.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    {
        PlanDetailPage page(world.context, resetOnlyPlan());
        const auto* facts = page.findChild<QLabel*>(QStringLiteral("planDetailFacts"));
        ASSERT_NE(facts, nullptr);
        // U+2066 opens a left-to-right isolate and U+2069 closes it: between them the figure keeps
        // its order whatever the direction of the sentence around it.
        EXPECT_TRUE(facts->text().contains(QChar(0x2066) + QStringLiteral("100 GB") + QChar(0x2069))) << facts->text();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Takes a coupon from the field to the order and on to the payment page. The amount is checked
// after a good code and again after a blank one, which must report its error and leave the
// discount in place.
TEST(PlanDetailPageTest, TheCouponChangesTheAmountAndABlankCodeKeepsIt)
{
    PlansWorld world;
    world.subscription = SubscribeInfo::empty();
    PlanDetail d;
    d.id = 3;
    d.prices.monthPrice = 999;
    d.prices.yearPrice = 10000;
    // Fifteen percent of 999 is 149.85, which leaves 849 in whole hundredths: the ¥8.49 expected
    // below.
    world.coupon = Coupon{QStringLiteral("P15"), QStringLiteral("Fifteen"), 2, 15};
    PlanDetailPage page(world.context, d);
    page.resize(700, 800);
    page.show();
    // The month price is the first one offered and is chosen without a click.
    EXPECT_EQ(page.selected(), 0);
    auto* field = page.findChild<QLineEdit*>(QStringLiteral("couponField"));
    field->setText(QStringLiteral(" p15 "));
    tap(page.findChild<QPushButton*>(QStringLiteral("checkCouponButton")));
    QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("couponBox"))->isVisible());
    // The spaces are trimmed before the check but the case is kept: " p15 " is sent as "p15". The
    // order later uses "P15", the code in the coupon that came back.
    EXPECT_EQ(world.couponChecks, QStringList{QStringLiteral("p15")});
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("amountToPayValue"))->text(), QStringLiteral("¥8.49"));
    field->setText(QStringLiteral("  "));
    tap(page.findChild<QPushButton*>(QStringLiteral("checkCouponButton")));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("couponError"))->text(),
        QStringLiteral("Please input the coupon code"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("amountToPayValue"))->text(), QStringLiteral("¥8.49"));
    // The order carries the panel's code, and the payment page the prices.
    Navigator navigator;
    navigator.resize(900, 800);
    auto* host = new QWidget;
    navigator.setRootPage(host);
    navigator.show();
    // The page now sits inside the navigator, where buying can open the payment page. setParent()
    // hides a widget, so it has to be shown again.
    page.setParent(host);
    page.show();
    tap(page.findChild<QPushButton*>(QStringLiteral("buyNowButton")));
    QTRY_COMPARE(world.created.size(), 1);
    EXPECT_EQ(world.created.first(), (PlansWorld::Created{3, QStringLiteral("month_price"), QStringLiteral("P15")}));
    settle(navigator);
    auto* payment = navigator.findChild<PaymentPage*>();
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->inputs(), (OrdersRules::PaymentInputs{QStringLiteral("NEW1"), QStringLiteral("P15"), 999, 849}));
    // The page is a local object. The navigator was declared later and is destroyed first, and a
    // host that still had the page as its child would delete an object that is not on the heap.
    page.setParent(nullptr);
}

// Two refusals in turn: one that is only reported, then one about an unpaid order, whose message
// leads to the dialog and from there to the payment page.
TEST(PlanDetailPageTest, ARefusalForAPendingOrderOffersItsDialog)
{
    PlansWorld world;
    world.subscription = SubscribeInfo::empty();
    Order pending;
    pending.tradeNo = QStringLiteral("P1");
    // The same id as the detail page's plan below.
    pending.planId = 3;
    pending.status = 0;
    pending.period = QStringLiteral("half_year_price");
    // From these figures come the amounts below: 1000 plus the fee of 50 is 1050, shown as ¥10.50
    // to pay, and 1000 plus the discount of 200 and the balance of 300 is 1500, shown as ¥15.00
    // struck out.
    pending.totalAmount = 1000;
    pending.discountAmount = 200;
    pending.balanceAmount = 300;
    pending.handlingAmount = 50;
    pending.plan.name = QStringLiteral("Gold");
    world.orders.orders = {pending};
    world.orders.detail.reset();
    Navigator navigator;
    navigator.resize(900, 800);
    PlanDetail d;
    d.id = 3;
    d.prices.monthPrice = 1000;
    auto* page = new PlanDetailPage(world.context, d);
    navigator.setRootPage(page);
    navigator.show();

    world.orderRefusal = QStringLiteral("This coupon has been used up");
    tap(page->findChild<QPushButton*>(QStringLiteral("buyNowButton")));
    QTRY_VERIFY(navigator.findChild<Snackbar*>() && navigator.findChild<Snackbar*>()->isVisible());
    EXPECT_EQ(navigator.findChild<Snackbar*>()->text(), QStringLiteral("This coupon has been used up"));
    // An ordinary refusal must not offer an action, which shows that the "View" below comes from
    // the message and not from the mere existence of a pending order.
    EXPECT_TRUE(navigator.findChild<Snackbar*>()->actionLabel().isEmpty());

    // "UNPAID" in capitals must still be recognised as a pending order.
    world.orderRefusal = QStringLiteral("You have an UNPAID order");
    tap(page->findChild<QPushButton*>(QStringLiteral("buyNowButton")));
    // Refused attempts are recorded as well, so the second click makes two. The first refusal's
    // message may still be showing, so the action label is waited for in its turn.
    QTRY_COMPARE(world.created.size(), 2);
    QTRY_COMPARE(navigator.findChild<Snackbar*>()->actionLabel(), QStringLiteral("View"));
    navigator.findChild<Snackbar*>()->trigger();
    settle(navigator);
    auto* dialog = navigator.findChild<PendingOrderDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->findChild<QLabel*>(QStringLiteral("amountToPayValue")) != nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("amountToPayValue"))->text(), QStringLiteral("¥10.50"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("originalValue"))->text(), QStringLiteral("¥15.00"));
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("originalValue"))->font().strikeOut());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("handlingValue"))->text(), QStringLiteral("+¥0.50"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("periodValue"))->text(), QStringLiteral("Half-yearly"));
    tap(dialog->findChild<QPushButton*>(QStringLiteral("pendingPay")));
    settle(navigator);
    auto* payment = navigator.findChild<PaymentPage*>();
    ASSERT_NE(payment, nullptr);
    // The payment page gets 1500 as the original price and 1000 to pay. The fee of 50 that the
    // dialog added is not in it, and there is no coupon code.
    EXPECT_EQ(payment->inputs(), (OrdersRules::PaymentInputs{QStringLiteral("P1"), std::nullopt, 1500, 1000}));
}

// The picture of a plan card 360 pixels wide.
QImage cardPicture(const Plan& shown, Qt::LayoutDirection direction)
{
    // The card is built in a callback, so shownInDirection() decides when that happens. Its height
    // is the one the card asks for at 360 pixels, so nothing is cut off below.
    return shownInDirection(direction, [&] {
        auto made = std::make_unique<PlanCard>(shown, 0, 1, std::nullopt, nullptr);
        made->resize(360, made->heightForWidth(360));
        return made;
    });
}

// The box of the pixels in which the cards of two plans differ.
QRect changedBox(const Plan& a, const Plan& b, Qt::LayoutDirection direction)
{
    // The second picture is read at the first one's coordinates, so both plans must give cards of
    // the same height. Where the pictures are equal the box stays empty, which callers have to
    // check.
    const QImage first = cardPicture(a, direction);
    const QImage second = cardPicture(b, direction);
    QRect box;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != second.pixel(x, y)) {
                // Uniting with a null box gives the other one, so the first differing pixel starts
                // the box at its own place and not at the corner.
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// The ink of a picture: its part that differs from its most common colour, cut to its box.
QImage inkOf(const QImage& picture)
{
    // The background is found by counting and not taken from the theme, so this works on a card of
    // any colour, as long as the text covers fewer pixels than the plain ground around it.
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    QRgb background = 0;
    // Starts below any count, so the first colour met is always taken.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    return picture.copy(paintedBox(picture, QColor::fromRgba(background), 0));
}

// Has both a traffic amount and a device limit, so the card shows two facts whose sides can be
// compared.
Plan sampleCard()
{
    Plan shown = plan(1, 1000);
    shown.name = QStringLiteral("Starter");
    shown.transferEnable = 100;
    shown.deviceLimit = 3;
    return shown;
}

// Under a right-to-left layout the card is mirrored: the name leads on the right, the price
// stands on the left, and the traffic, the first fact, is on the right.
TEST(PlanCardTest, RightToLeftTheCardIsMirrored)
{
    const Plan shown = sampleCard();
    struct Case {
        const char* part;
        Plan changed;
        bool leadingHalf;  // on the reading side's half of the card
    };
    // Each copy changes a single field, so the pixels that differ from the plain card show where
    // that field is drawn.
    Plan noName = shown;
    noName.name.clear();
    Plan dearer = shown;
    // From ¥10.00 to ¥90.00, and below from 100 to 900, one digit changes and the length of the
    // text does not, so the rest of the card stays where it was.
    dearer.prices.monthPrice = 9000;
    Plan moreTraffic = shown;
    moreTraffic.transferEnable = 900;
    Plan moreDevices = shown;
    moreDevices.deviceLimit = 4;
    const Case cases[] = {{"name", noName, true}, {"price", dearer, false}, {"traffic", moreTraffic, true},
        {"devices", moreDevices, false}};
    // Half of the 360 pixels cardPicture() gives the card.
    const int middle = 180;
    for (const Case& c : cases) {
        const QRect leftToRight = changedBox(shown, c.changed, Qt::LeftToRight);
        const QRect rightToLeft = changedBox(shown, c.changed, Qt::RightToLeft);
        // An empty box has its right edge at -1, which would count as lying in the left half, so a
        // change that draws nothing has to be caught here.
        ASSERT_FALSE(leftToRight.isEmpty()) << c.part;
        ASSERT_FALSE(rightToLeft.isEmpty()) << c.part;
        // A leading part must lie wholly left of pixel 180 here and wholly right of it in the
        // mirrored card. For the others both comparisons must come out false.
        EXPECT_EQ(leftToRight.right() < middle, c.leadingHalf) << c.part;
        EXPECT_EQ(rightToLeft.left() >= middle, c.leadingHalf) << c.part;
    }
}

// The values read in their own direction: right to left the traffic still reads "100 GB", not
// "GB 100".
TEST(PlanCardTest, ValuesReadTheSameRightToLeft)
{
    const Plan shown = sampleCard();
    Plan unlimited = shown;
    // Taking the traffic limit away changes that fact's text, so the box of the difference marks
    // where "100 GB" stands.
    unlimited.transferEnable.reset();
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        ASSERT_FALSE(changedBox(shown, unlimited, direction).isEmpty());
    }
    // Cropped to the fact and then to its ink, the picture no longer depends on which side of the
    // card the value is drawn, and the two directions can be laid over each other.
    const QImage leftToRight =
        inkOf(cardPicture(shown, Qt::LeftToRight).copy(changedBox(shown, unlimited, Qt::LeftToRight)));
    const QImage rightToLeft =
        inkOf(cardPicture(shown, Qt::RightToLeft).copy(changedBox(shown, unlimited, Qt::RightToLeft)));
    ASSERT_FALSE(leftToRight.isNull());
    // The same glyphs in the same order; right-aligned they may sit a fraction of a pixel apart,
    // which changes the edges' shading, never the order.
    EXPECT_LT(inkDifference(leftToRight, rightToLeft), 0.25);
}

// Each language's texts fit the card in a two-column list of a 900 pixel window: the Russian
// "as the plan's description says" in place of a device limit wraps instead of being cut. What
// cannot fit (a name of one long word) shows whole in a tooltip over its place.
TEST(PlanCardTest, ItsTextsWrapAndWhatIsCutShowsWholeInATooltip)
{
    // At 900 pixels the list has two columns and at 380 one, so the texts are tried in both
    // layouts. Only the long name has no place to break and is expected to be cut.
    const struct {
        const char* locale;
        const char* name;
        int width;
        bool nameCut;
    } cases[] = {
        {"ru", "Starter", 900, false},
        {"fa", "Starter", 900, false},
        {"ru", "Starter", 380, false},
        {"ru", "Unlimitedtrafficforeverydeviceinthehouseholdandtheoffice", 900, true},
    };
    for (const auto& c : cases) {
        PlansWorld world;
        AppLocalizations::load(LocaleRecord{QLatin1String(c.locale), std::nullopt, std::nullopt});
        Plan shown =
            plan(1, 1000, QStringLiteral("[{\"feature\":\"Nodes in every region of the world\",\"support\":true}]"));
        shown.name = QLatin1String(c.name);
        // With no device limit the card shows the longer sentence in its place, the text most
        // likely not to fit.
        shown.deviceLimit.reset();
        world.plans = {shown, plan(2, 2000)};
        PlanListPage page(world.context);
        page.resize(c.width, 700);
        page.show();
        QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
        auto* card = page.findChild<PlanCard*>(QStringLiteral("planCard1"));
        // The card is painted first, so that the texts it reports as cut are those of its present
        // size and language.
        card->grab();
        // cutTexts() has to match the expected list exactly: a description or fact cut along with
        // the name would fail the case too.
        const QStringList cut = card->cutTexts();
        const QStringList expected = c.nameCut ? QStringList{shown.name} : QStringList();
        // If the language had not been loaded, the shorter English text would fit and the case
        // would pass without testing anything.
        ASSERT_NE(card->view().devices, QStringLiteral("Subject to plan details"))
            << c.locale << ": the language is on";
        EXPECT_EQ(cut, expected) << c.locale << " " << c.width;
        if (c.nameCut) {
            // The name stands in the header, at the card's top on its leading side.
            const QPoint over(card->width() / 8, 10);
            // The help event is sent straight to the card, so no pointer has to rest there for the
            // usual delay.
            QHelpEvent help(QEvent::ToolTip, over, card->mapToGlobal(over));
            QApplication::sendEvent(card, &help);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), plainToolTip(shown.name));
            // The tooltip belongs to the application and not to the card, so it is hidden before
            // the page goes.
            QToolTip::hideText();
        }
    }
    // The loaded language outlives the test, and other tests here compare against English texts.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

}  // namespace
}  // namespace veskar
