/*
 * Drives a real home page over a fake world and checks the bar or rail, the page in view, the
 * title and the shared state after clicks, resizes and settings changes. The fixture owns one
 * world and the page made by open(). Tests change the world through its providers, let queued work
 * run with settle() and then read the widgets back. What shapes the first frame or the entry, such
 * as the log setting or the account's answers, has to be set before open(). A parameterised
 * fixture on top covers the subscription synchronisation that starts on entry.
 */
#include "pages/home/HomePage.h"
#include "HomeFakes.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/home/CommonNavigationBar.h"
#include "pages/home/HomePageView.h"
#include "pages/home/NavigationDestination.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/KeepScope.h"
#include "widgets/Snackbar.h"
#include "widgets/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include "support/QtWaits.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override { useEnglishTexts(); }

    /// A shown home page at the width, after its first frame and entry.
    HomePage& open(double width, int height = 600)
    {
        // The state's width is separate from the widget's, so both are set; the state comes first,
        // since the page is built from it.
        world.setWidth(width);
        // A second open() replaces the page. The new one is built before the old one is destroyed,
        // so for a moment both share the world.
        m_page = std::make_unique<HomePage>(world.context());
        m_page->resize(static_cast<int>(width), height);
        // Attached before show(), so that an early signal is not missed.
        QSignalSpy entry(m_page.get(), &HomePage::entryFinished);
        m_page->show();
        // wait() notices only signals that come after it starts, so the count is looked at first.
        EXPECT_TRUE(entry.count() > 0 || entry.wait(2000));
        settle();
        return *m_page;
    }
    /// Lets the queued page moves and size reports run.
    static void settle()
    {
        // Handling one event may queue another, so a few rounds are run instead of one.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    /// No rail label of the open page is cut: each destination holds its label, the rail each destination.
    void expectRailLabelsWhole(const char* when);
    QList<PageLabel> destinations() const
    {
        QList<PageLabel> labels;
        for (NavigationDestination* d : m_page->navigationBar()->destinations())
            labels.append(d->label());
        return labels;
    }
    std::optional<PageLabel> selected() const
    {
        for (NavigationDestination* d : m_page->navigationBar()->destinations()) {
            if (d->isSelected())
                return d->label();
        }
        // No destination is marked, which differs from any label a test can expect.
        return std::nullopt;
    }
    QString shownPage() const
    {
        QWidget* page = m_page->pageView()->currentPage();
        // An empty view has no page; the empty name then fails a comparison instead of crashing
        // the test.
        return page ? page->objectName() : QString();
    }
    PageLabel current() { return world.providers().currentPageLabel.value(); }
    void click(PageLabel label)
    {
        // A label that is not listed gets no click and raises no error here; the checks after the
        // call have to notice it.
        for (NavigationDestination* d : m_page->navigationBar()->destinations()) {
            if (d->label() == label)
                QTest::mouseClick(d, Qt::LeftButton);
        }
        settle();
    }

    // Declared before the page, so the page is destroyed first and never outlives the state it
    // refers to.
    HomeWorld world;
    std::unique_ptr<HomePage> m_page;
};

TEST_F(HomePageTest, WideWindowShowsTheRailWithDesktopEntries)
{
    struct Case {
        const char* name;
        double width;
        bool openLogs;
        bool bottom;
        QList<PageLabel> listed;
    };
    // Logs appear only when the setting is on and the window is wide. A width of exactly 600 still
    // gets the bottom bar, so the limit itself counts as narrow.
    const Case cases[] = {
        {"wide without logs", 900, false, false, {PageLabel::dashboard, PageLabel::plans, PageLabel::profile}},
        {"wide with logs", 900, true, false,
            {PageLabel::dashboard, PageLabel::logs, PageLabel::plans, PageLabel::profile}},
        {"laptop width", 700, true, false,
            {PageLabel::dashboard, PageLabel::logs, PageLabel::plans, PageLabel::profile}},
        {"narrow without logs", 500, false, true, {PageLabel::dashboard, PageLabel::plans, PageLabel::profile}},
        {"narrow with logs", 500, true, true, {PageLabel::dashboard, PageLabel::plans, PageLabel::profile}},
        {"at 600 still narrow", 600, true, true, {PageLabel::dashboard, PageLabel::plans, PageLabel::profile}},
    };
    for (const Case& c : cases) {
        world.setOpenLogs(c.openLogs);
        // Each case gets a new page on the same world; nothing is clicked in between, so the
        // dashboard stays current.
        open(c.width);
        EXPECT_EQ(m_page->navigationBar()->isBottomBar(), c.bottom) << c.name;
        EXPECT_EQ(destinations(), c.listed) << c.name;
        // The button that toggles the labels belongs to the rail and is absent from the bottom
        // bar.
        EXPECT_EQ(m_page->navigationBar()->labelToggle() != nullptr, !c.bottom) << c.name;
        EXPECT_EQ(m_page->scaffold()->title(), QStringLiteral("Home")) << c.name;
        EXPECT_EQ(shownPage(), QStringLiteral("page_dashboard")) << c.name;
    }
}

TEST_F(HomePageTest, SelectingADestinationShowsItsPageAndTitle)
{
    open(900);
    click(PageLabel::plans);
    EXPECT_EQ(current(), PageLabel::plans);
    EXPECT_EQ(selected(), PageLabel::plans);
    EXPECT_EQ(m_page->scaffold()->title(), QStringLiteral("Plans"));
    EXPECT_EQ(shownPage(), QStringLiteral("page_plans"));
    click(PageLabel::profile);
    EXPECT_EQ(m_page->scaffold()->title(), QStringLiteral("My"));
    EXPECT_EQ(shownPage(), QStringLiteral("page_profile"));
}

TEST_F(HomePageTest, KeptPagesAreMadeOnceAndOnlyWhenFirstShown)
{
    open(900);
    EXPECT_EQ(world.pages.built[PageLabel::dashboard], 1);
    // Still zero: opening the window does not build pages ahead of their first use.
    EXPECT_EQ(world.pages.built[PageLabel::plans], 0);
    click(PageLabel::plans);
    QWidget* plans = m_page->pageView()->currentPage();
    click(PageLabel::dashboard);
    click(PageLabel::plans);
    // The same widget comes back, not merely an equal one; the counts below confirm that no second
    // one was made.
    EXPECT_EQ(m_page->pageView()->currentPage(), plans);
    EXPECT_EQ(world.pages.built[PageLabel::plans], 1);
    EXPECT_EQ(world.pages.built[PageLabel::dashboard], 1);
}

TEST_F(HomePageTest, APageThatIsNotKeptIsMadeAnewEachTime)
{
    // Resources is listed only where "more" entries are; the view still holds it when current.
    HomePageView view;
    view.resize(400, 300);
    view.show();
    // The view is used alone here, without a home page, and starts on the first item, the
    // dashboard.
    view.setItems(world.pages.navigation.getItems(false), 0);
    const int resources = Navigation::selectedIndex(view.items(), PageLabel::resources);
    view.jumpToPage(resources);
    // Events run after each jump, so that the view finishes one change before the next begins.
    QCoreApplication::processEvents();
    view.jumpToPage(0);
    QCoreApplication::processEvents();
    view.jumpToPage(resources);
    QCoreApplication::processEvents();
    // Resources was shown twice and built twice. The dashboard was also shown twice, at the start
    // and in between, yet built once because it is kept.
    EXPECT_EQ(world.pages.built[PageLabel::resources], 2);
    EXPECT_EQ(world.pages.built[PageLabel::dashboard], 1);
}

TEST_F(HomePageTest, TurningLogsOnKeepsThePageInViewByLabel)
{
    open(900);
    click(PageLabel::plans);
    // Logs goes in before plans and moves plans from index 1 to 2, so a view that held on to the
    // index would now show logs.
    world.setOpenLogs(true);
    settle();
    EXPECT_EQ(destinations(),
        (QList<PageLabel>{PageLabel::dashboard, PageLabel::logs, PageLabel::plans, PageLabel::profile}));
    EXPECT_EQ(current(), PageLabel::plans);
    EXPECT_EQ(selected(), PageLabel::plans);
    EXPECT_EQ(shownPage(), QStringLiteral("page_plans"));
    // The way back shifts plans from 2 to 1 again, with the same risk.
    world.setOpenLogs(false);
    settle();
    EXPECT_EQ(current(), PageLabel::plans);
    EXPECT_EQ(shownPage(), QStringLiteral("page_plans"));
}

TEST_F(HomePageTest, NarrowingWhileOnLogsMovesTheBarAndShowsTheFirstPage)
{
    // Both the setting and a width above 600 are needed before logs can be clicked at all.
    world.setOpenLogs(true);
    open(700);
    click(PageLabel::logs);
    ASSERT_EQ(shownPage(), QStringLiteral("page_logs"));
    // State and widget shrink together, as they would in a real window.
    world.setWidth(500);
    m_page->resize(500, 600);
    settle();
    EXPECT_TRUE(m_page->navigationBar()->isBottomBar());
    EXPECT_EQ(destinations(), (QList<PageLabel>{PageLabel::dashboard, PageLabel::plans, PageLabel::profile}));
    // Logs is no longer listed, so the stored label itself moves to the first entry, not just what
    // is on screen.
    EXPECT_EQ(current(), PageLabel::dashboard);
    EXPECT_EQ(selected(), PageLabel::dashboard);
    EXPECT_EQ(shownPage(), QStringLiteral("page_dashboard"));
    EXPECT_EQ(m_page->scaffold()->title(), QStringLiteral("Home"));
}

TEST_F(HomePageTest, ACurrentPageThatIsNotListedSelectsTheFirst)
{
    // No page is registered for this label, so the lookup among the listed pages finds nothing and
    // the first one is used.
    world.providers().currentPageLabel.set(PageLabel::connections);
    open(900);
    EXPECT_EQ(selected(), PageLabel::dashboard);
    EXPECT_EQ(shownPage(), QStringLiteral("page_dashboard"));
}

TEST_F(HomePageTest, AnEmptyNavigationShowsAnEmptyFrame)
{
    // The fixture's world has five pages, so this test needs one of its own with an empty list;
    // open() is bypassed because it uses the other world.
    HomeWorld empty(QList<PageLabel>{});
    empty.setWidth(900);
    HomePage page(empty.context());
    page.resize(900, 600);
    page.show();
    settle();
    EXPECT_TRUE(page.navigationBar()->destinations().isEmpty());
    EXPECT_EQ(page.pageView()->currentPage(), nullptr);
    EXPECT_TRUE(page.scaffold()->title().isEmpty());
}

TEST_F(HomePageTest, TheRailMenuButtonTogglesAllLabels)
{
    open(900);
    auto labelsShown = [this] {
        int shown = 0;
        for (NavigationDestination* d : m_page->navigationBar()->destinations())
            shown += d->showsLabel() ? 1 : 0;
        return shown;
    };
    // The click below has to switch the labels on, so the test stops if they already are.
    ASSERT_FALSE(world.providers().appSetting.value().showLabel);
    EXPECT_EQ(labelsShown(), 0);
    // The whole settings value is kept, so that a toggle that also altered another field would
    // show up.
    const AppSettingProps before = world.providers().appSetting.value();
    QTest::mouseClick(m_page->navigationBar()->labelToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(world.providers().appSetting.value().showLabel);
    // Logs is off, which leaves three entries: dashboard, plans and profile.
    EXPECT_EQ(labelsShown(), 3);
    AppSettingProps expected = before;
    expected.showLabel = true;
    EXPECT_EQ(world.providers().appSetting.value(), expected);  // nothing else changed
    QTest::mouseClick(m_page->navigationBar()->labelToggle(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(world.providers().appSetting.value().showLabel);
    EXPECT_EQ(labelsShown(), 0);
}

TEST_F(HomePageTest, RailLabelsWiderThanTheRailWidenItInsteadOfBeingCut)
{
    // Both when the page is made in Japanese and when the language is switched while it shows.
    for (const bool live : {false, true}) {
        // The round before ended in Japanese, so each one starts again from English.
        useEnglishTexts();
        // In the first round the language is in place before the page exists; in the second the
        // page is built in English and has to adapt.
        if (!live)
            AppLocalizations::load(*LocaleRecord::fromString(QStringLiteral("ja")));
        world.providers().appSetting.update([](AppSettingProps s) {
            s.showLabel = true;
            return std::optional(s);
        });
        open(900);
        if (live) {
            AppLocalizations::load(*LocaleRecord::fromString(QStringLiteral("ja")));
            // Loading texts does not tell the widgets by itself here, so the event is sent by
            // hand. sendEvent() delivers it at once, which is why it may live on the stack.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(m_page.get(), &change);
            settle();
        }
        expectRailLabelsWhole(live ? "switched" : "made in Japanese");
    }
    // The texts belong to the whole process. The helper uses only EXPECT checks, so this line is
    // reached even when a label is cut.
    useEnglishTexts();
}

void HomePageTest::expectRailLabelsWhole(const char* when)
{
    const Theme& t = m_page->navigationBar()->theme();
    // The text is measured in a bold 12 variant of the small label style, so a destination must
    // have room for that weight.
    TextStyle bold = t.textTheme().labelSmall;
    bold.fontSize = 12;
    bold.weight = 700;
    const QFontMetrics metrics(t.font(bold));
    for (NavigationDestination* d : m_page->navigationBar()->destinations()) {
        EXPECT_NE(d->text(), QStringLiteral("Dashboard")) << when;
        // Two comparisons together prove that nothing is cut: the text fits its destination, and
        // the destination fits the rail.
        EXPECT_GE(d->width(), metrics.horizontalAdvance(d->text())) << when << ": " << d->text().toStdString();
        EXPECT_LE(d->width(), m_page->navigationBar()->width()) << when << ": " << d->text().toStdString();
    }
}

TEST_F(HomePageTest, TheBottomBarAlwaysShowsLabels)
{
    // The setting for rail labels is left at its default, which the rail test above finds to be
    // off; the bottom bar does not depend on it.
    open(500);
    for (NavigationDestination* d : m_page->navigationBar()->destinations())
        EXPECT_TRUE(d->showsLabel());
    EXPECT_EQ(m_page->navigationBar()->height(), 65);
}

TEST_F(HomePageTest, ToastsAreMovedClearOfTheBar)
{
    struct Case {
        double width;
        QPointF offset;
    };
    // At 500 the toast goes up by the bar's height of 65; at 900 it goes right by 80 to clear the
    // rail.
    for (const Case c : {Case{500, QPointF(0, -65)}, Case{900, QPointF(80, 0)}}) {
        // Cleared for each case, so a value left by the previous one cannot pass for a new report.
        world.providers().safeMessageOffset.set(QPointF());
        open(c.width);
        // A report held back by the interval follows once it is over.
        world.clock.advanceMs(150);
        // The fake clock moves the time the code reads, while real timers fire only in real time,
        // so both have to advance.
        QTest::qWait(150);
        settle();
        EXPECT_EQ(world.providers().safeMessageOffset.value(), c.offset) << c.width;
    }
}

TEST_F(HomePageTest, APageSwitchGoesThroughTheContextWhenItHasOne)
{
    // Declared before the page, since the callback writes into it by reference.
    std::vector<std::pair<int, bool>> asked;
    HomeContext context = world.context();
    // The callback only records the request and changes no state, so the page stays where it is
    // until the test moves it below.
    context.toPage = [&asked](int index, bool animate) {
        asked.emplace_back(index, animate);
    };
    world.setWidth(900);
    HomePage page(context);
    page.resize(900, 600);
    page.show();
    settle();
    for (NavigationDestination* d : page.navigationBar()->destinations()) {
        if (d->label() == PageLabel::profile)
            QTest::mouseClick(d, Qt::LeftButton);
    }
    ASSERT_EQ(asked.size(), 1u);
    // Profile is third in the list, hence index 2, and a wide window asks for no animation.
    EXPECT_EQ(asked[0], std::make_pair(2, false));
    // The controller sets the current page; the view follows it.
    world.providers().currentPageLabel.set(PageLabel::profile);
    // The state change alone has to bring the view along, with no further click.
    settle();
    ASSERT_NE(page.pageView()->currentPage(), nullptr);
    EXPECT_EQ(page.pageView()->currentPage()->objectName(), QStringLiteral("page_profile"));
}

TEST_F(HomePageTest, NarrowWindowsSlideBetweenPagesWhenAnimationIsOn)
{
    open(500);
    click(PageLabel::plans);
    // The few event rounds after the click are far shorter than the slide, so it should still be
    // moving.
    EXPECT_TRUE(m_page->pageView()->isAnimating());
    // The macro keeps events running while it polls, which the slide needs in order to end.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->pageView()->isAnimating(), 2000);
    EXPECT_EQ(shownPage(), QStringLiteral("page_plans"));
    m_page.reset();
    world.providers().appSetting.update([](AppSettingProps s) {
        s.isAnimateToPage = false;
        return std::optional(s);
    });
    open(500);
    click(PageLabel::plans);
    EXPECT_FALSE(m_page->pageView()->isAnimating());
}

struct EntryCase {
    const char* name;
    AuthEntryReason reason;
    SubscriptionBootstrapStatus status;
    std::optional<QString> errorMessage;
    std::optional<QString> failure;
    // No value means that no message may be visible at the end.
    std::optional<QString> snack;
};

class HomeEntryTest : public HomePageTest, public ::testing::WithParamInterface<EntryCase> { };

TEST_P(HomeEntryTest, StartsTheSynchronisationAndReportsOnlyInteractiveFailures)
{
    const EntryCase& c = GetParam();
    // The account's answers are set first because the entry asks for them while open() waits.
    world.account.reason = c.reason;
    world.account.status = c.status;
    world.account.errorMessage = c.errorMessage;
    world.account.bootstrapFailure = c.failure;
    open(900);
    const bool interactive = c.reason == AuthEntryReason::interactive;
    ASSERT_EQ(world.account.bootstrapCalls.size(), 1u);
    // The two flags, resumed and interactive, are always opposites here: an interactive entry
    // gives (false, true), a resumed one (true, false).
    EXPECT_EQ(world.account.bootstrapCalls[0], std::make_pair(!interactive, interactive));
    Snackbar* snack = m_page->snackBar();
    // Visibility is compared in both directions, so an unwanted message fails the case as much as
    // a missing one.
    EXPECT_EQ(snack->isVisible(), c.snack.has_value());
    if (c.snack) {
        EXPECT_EQ(snack->text(), *c.snack);
    }
}

// A returned failure is shown only for an interactive entry and only with a text that is not
// empty; a message left beside a success is ignored. A thrown failure is shown even on resume:
// "Exception: " is removed and the rest follows "Failed to import config: ".
INSTANTIATE_TEST_SUITE_P(Cases, HomeEntryTest,
    ::testing::Values(
        EntryCase{"resumed success", AuthEntryReason::resume, SubscriptionBootstrapStatus::success, {}, {}, {}},
        EntryCase{"resumed failure stays quiet", AuthEntryReason::resume, SubscriptionBootstrapStatus::failedNetwork,
            QStringLiteral("Network unreachable"), {}, {}},
        EntryCase{"interactive success", AuthEntryReason::interactive, SubscriptionBootstrapStatus::success,
            QStringLiteral("stale message"), {}, {}},
        EntryCase{"interactive failure with message", AuthEntryReason::interactive,
            SubscriptionBootstrapStatus::failedAccessDenied, QStringLiteral("Access denied"), {},
            QStringLiteral("Access denied")},
        EntryCase{"interactive failure without message", AuthEntryReason::interactive,
            SubscriptionBootstrapStatus::failedUnknown, QString(), {}, {}},
        EntryCase{"interactive skip without message", AuthEntryReason::interactive,
            SubscriptionBootstrapStatus::skippedNoPlan, std::nullopt, {}, {}},
        EntryCase{"a thrown failure is shown without its prefix", AuthEntryReason::resume,
            SubscriptionBootstrapStatus::success, {}, QStringLiteral("Exception: disk full"),
            QStringLiteral("Failed to import config: disk full")}),
    [](const auto& testInfo) {
        // GoogleTest allows only letters, digits and underscores in these names, so "resumed
        // success" becomes "resumed_success". The cast matters because isalnum() is undefined for
        // negative values. Names must also stay distinct after the change.
        std::string name = testInfo.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

TEST_F(HomePageTest, EachPaymentRefreshesTheAccountOnce)
{
    world.account.userInfoFails = true;  // logged only
    open(900);
    QSignalSpy refreshed(m_page.get(), &HomePage::paymentRefreshFinished);
    // Two notices in a row, with no events between them, must not be merged into one refresh.
    world.payments.notifyPaymentSuccess();
    world.payments.notifyPaymentSuccess();
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, 2000);
    EXPECT_EQ(world.account.userInfoRefreshes, 2);
    // The retries run although refreshing the user info threw both times, so that failure does not
    // end the sequence, nor does it reach the user below.
    EXPECT_EQ(world.account.subscriptionRetries, 2);
    EXPECT_FALSE(m_page->snackBar()->isVisible());
}

TEST_F(HomePageTest, AClosedPageStartsNoEntry)
{
    world.setWidth(900);
    {
        // The page is shown and destroyed before any event runs, so an entry queued by show()
        // never gets its turn.
        HomePage page(world.context());
        page.show();
    }
    settle();
    EXPECT_TRUE(world.account.bootstrapCalls.empty());
    // The notifier outlives the page, so a notice sent now must not reach the page that is gone.
    world.payments.notifyPaymentSuccess();
    settle();
    EXPECT_EQ(world.account.subscriptionRetries, 0);
}

}  // namespace
}  // namespace veskar
