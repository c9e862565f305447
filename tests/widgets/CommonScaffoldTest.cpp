/*
 * Tests the frame around a page: its title bar, actions, search, keywords, loading runs,
 * navigation and floating button. The fixture roots one scaffold in a shown Navigator, and pages
 * install their values through initPageState, which takes effect once events are processed. Tests
 * therefore act, let posted events and deferred deletions run, and then check. Loading runs wait
 * on a gate that the test finishes by hand. The layout tests build their own scaffold and map
 * widgets into its coordinates before comparing rectangles.
 */
#include "widgets/CommonScaffold.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/ActionRow.h"
#include "widgets/BuildContextExtension.h"
#include "widgets/IconButton.h"
#include "widgets/KeepScope.h"
#include "widgets/MessageManager.h"
#include "widgets/Navigator.h"
#include "widgets/PageMixin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace veskar {
namespace {

// A page of a scaffold with its own actions, floating button and search.
class Page : public QLabel, public PageMixin {
public:
    // The base class is initialised before the members, so the label still gets the name before it
    // is moved into m_name.
    explicit Page(QString name, bool search) : QLabel(name), m_name(std::move(name)), m_search(search) { }
    // What the two handlers below were called with, in order, so a test can check both the values
    // and the number of calls.
    QList<QString> queries;
    QList<QStringList> keywordLists;

    // Makes a new label on each call. The object name, such as "aAction" for page "a", is how
    // tests tell whose actions are shown and whether dropped ones are gone.
    QList<QWidget*> actions() override
    {
        auto* action = new QLabel(m_name + QStringLiteral(" action"));
        action->setObjectName(m_name + QStringLiteral("Action"));
        return {action};
    }
    QWidget* floatingActionButton() override
    {
        auto* fab = new QLabel(QStringLiteral("+"));
        fab->setObjectName(m_name + QStringLiteral("Fab"));
        return fab;
    }
    CommonScaffold::SearchHandler onSearch() override
    {
        // An empty handler is how a page says it has no search; the scaffold then shows no search
        // button.
        if (!m_search)
            return {};
        // The handler holds the page by pointer. A page deleted before its scaffold has to be
        // taken off it first, as the Tab order test does with setCurrentPage(nullptr).
        return [this](const QString& q) {
            queries.append(q);
        };
    }
    CommonScaffold::KeywordsHandler onKeywordsUpdate() override
    {
        return [this](const QStringList& k) {
            keywordLists.append(k);
        };
    }

private:
    QString m_name;
    bool m_search;
};

// A scaffold in a shown navigator, so failures can open their dialog.
class ScaffoldTest : public testing::Test {
protected:
    // The texts are set to English before the scaffold is made, because tests compare titles with
    // English wording. The pointer to the scaffold is kept, but the fixture does not delete it
    // after giving it to the navigator as root page.
    ScaffoldTest() : m_theme(instantRoutes())
    {
        englishTexts();
        auto* body = new QWidget;
        scaffold = new CommonScaffold(body, QStringLiteral("Home"));
        auto* own = new QLabel(QStringLiteral("own"));
        own->setObjectName(QStringLiteral("ownAction"));
        scaffold->setActions({own});
        navigator.resize(800, 600);
        navigator.setRootPage(scaffold);
        navigator.show();
    }

    // The page is made a child of the body without being added to a layout or shown. That is
    // enough for it to find its scaffold; a test that needs it on screen calls show() itself.
    Page* addPage(const QString& name, bool search)
    {
        auto* page = new Page(name, search);
        page->setParent(scaffold->body());
        return page;
    }

    // Names in the order in which the actions are shown, so comparing the lists also checks that
    // order.
    QStringList shownActionNames() const
    {
        QStringList names;
        for (QWidget* w : scaffold->shownActions())
            names.append(w->objectName());
        return names;
    }

    // Declared before the navigator, so it is constructed first and destroyed last. The navigator
    // thus spends its whole life under this theme.
    ScopedTheme m_theme;
    Navigator navigator;
    CommonScaffold* scaffold;
};

// Follows one scaffold through two pages. Installing waits for the next round of events, while
// clearing on a switch happens at once.
TEST_F(ScaffoldTest, APageInstallsItsValuesAfterTheFrameAndASwitchClearsThem)
{
    Page* a = addPage(QStringLiteral("a"), false);
    Page* b = addPage(QStringLiteral("b"), true);
    EXPECT_EQ(shownActionNames(), QStringList{QStringLiteral("ownAction")});
    a->initPageState(a);
    EXPECT_EQ(shownActionNames(), QStringList{QStringLiteral("ownAction")}) << "not before the next frame";
    QCoreApplication::processEvents();
    EXPECT_EQ(shownActionNames(), QStringList{QStringLiteral("aAction")});
    ASSERT_NE(scaffold->floatingActionButton(), nullptr);
    EXPECT_EQ(scaffold->floatingActionButton()->objectName(), QStringLiteral("aFab"));
    EXPECT_FALSE(scaffold->hasSearch());
    // Gives the switch a keyword to clear, besides the actions and the floating button.
    scaffold->addKeyword(QStringLiteral("tcp"));

    // The home page switches: what a installed goes at once, even though the title stays.
    scaffold->setCurrentPage(b);
    // No events are processed between the switch and these checks. If clearing were put off like
    // installing, the old page's actions would show for a moment beside the new page.
    EXPECT_EQ(shownActionNames(), QStringList{QStringLiteral("ownAction")});
    EXPECT_EQ(scaffold->floatingActionButton(), nullptr);
    EXPECT_TRUE(scaffold->keywords().isEmpty());
    b->initPageState(b);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownActionNames(), (QStringList{QStringLiteral("searchButton"), QStringLiteral("bAction")}))
        << "the search button comes first";
    EXPECT_EQ(scaffold->floatingActionButton()->objectName(), QStringLiteral("bFab"));

    // A new title alone keeps them.
    scaffold->setTitle(QStringLiteral("Connections"));
    EXPECT_EQ(shownActionNames(), (QStringList{QStringLiteral("searchButton"), QStringLiteral("bAction")}));
    // An empty list brings back the scaffold's own actions.
    scaffold->setPageActions({});
    // The empty list replaces the page's actions but not its search handler, so the search button
    // stays in front of the scaffold's own action.
    EXPECT_EQ(shownActionNames(), (QStringList{QStringLiteral("searchButton"), QStringLiteral("ownAction")}));
}

// Here setCurrentPage is not called between the two pages. The second page's values must replace
// the first's by themselves, including its search: page b has none, so hasSearch() has to turn
// false.
TEST_F(ScaffoldTest, TwoPagesWithTheSameTitleDoNotKeepEachOthersActions)
{
    Page* a = addPage(QStringLiteral("a"), true);
    Page* b = addPage(QStringLiteral("b"), false);
    a->initPageState(a);
    QCoreApplication::processEvents();
    b->initPageState(b);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownActionNames(), QStringList{QStringLiteral("bAction")});
    EXPECT_FALSE(scaffold->hasSearch());
    // Without a running event loop processEvents does not carry out deleteLater, so the deferred
    // deletions are sent explicitly before looking for the old action.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scaffold->findChild<QWidget*>(QStringLiteral("aAction")), nullptr) << "dropped actions are deleted";
}

TEST_F(ScaffoldTest, SearchModeRules)
{
    Page* page = addPage(QStringLiteral("logs"), true);
    page->initPageState(page);
    QCoreApplication::processEvents();
    scaffold->startSearching();
    ASSERT_TRUE(scaffold->isSearching());
    EXPECT_EQ(shownActionNames(), QStringList{QStringLiteral("clearSearchButton")});
    QTest::keyClicks(scaffold->searchField(), QStringLiteral("ab"));
    // The handler hears each change of the text with the whole text so far, not with the last
    // letter.
    EXPECT_EQ(page->queries, (QList<QString>{QStringLiteral("a"), QStringLiteral("ab")}));

    // Clear with text: empties and tells the handler, stays searching; a second clear leaves.
    scaffold->clearSearch();
    EXPECT_TRUE(scaffold->isSearching());
    EXPECT_EQ(page->queries.last(), QString());
    // Noted before the second clear, so that the check below can show that no further call was
    // made.
    const qsizetype calls = page->queries.size();
    scaffold->clearSearch();
    EXPECT_FALSE(scaffold->isSearching());
    EXPECT_EQ(page->queries.size(), calls) << "leaving on an empty text does not call the handler";

    // The back action while searching exits searching and keeps the page.
    scaffold->startSearching();
    QTest::keyClicks(scaffold->searchField(), QStringLiteral("x"));
    QTest::keyClick(scaffold->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(scaffold->isSearching());
    EXPECT_EQ(page->queries.last(), QString());
    // One route is left, so Escape was used up by the search and did not reach the page beneath
    // it.
    EXPECT_EQ(navigator.routes().size(), 1);
    scaffold->startSearching();
    ASSERT_NE(scaffold->searchField(), nullptr);
    EXPECT_TRUE(scaffold->searchField()->text().isEmpty()) << "the next search starts empty";
}

// Keywords are compared with their case, so "Chrome" and "chrome" are two entries and the third
// call adds nothing. Three calls therefore give two entries and two change signals.
TEST_F(ScaffoldTest, KeywordsAreKeptOnceAndReachThePageAfterTheFrame)
{
    Page* page = addPage(QStringLiteral("requests"), true);
    page->initPageState(page);
    QCoreApplication::processEvents();
    QSignalSpy changes(scaffold, &CommonScaffold::keywordsChanged);
    scaffold->addKeyword(QStringLiteral("Chrome"));
    scaffold->addKeyword(QStringLiteral("chrome"));
    scaffold->addKeyword(QStringLiteral("Chrome"));
    EXPECT_EQ(scaffold->keywords(), (QStringList{QStringLiteral("Chrome"), QStringLiteral("chrome")}));
    EXPECT_EQ(changes.size(), 2) << "an equal keyword does not rebuild the strip";
    QCoreApplication::processEvents();
    ASSERT_FALSE(page->keywordLists.isEmpty());
    // Compares just the last list the page received. How many lists arrive for several quick
    // changes is left open.
    EXPECT_EQ(page->keywordLists.last(), scaffold->keywords());
    // Chips of an earlier strip may still be waiting for deletion, and findChildren would count
    // them. They are removed first so that exactly two chips remain to be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto chips = scaffold->findChildren<QWidget*>(QStringLiteral("keywordChip"));
    ASSERT_EQ(chips.size(), 2);
    // A click on a chip takes its own keyword away. The first chip is "Chrome", which leaves
    // "chrome".
    QTest::mouseClick(chips.first(), Qt::LeftButton);
    EXPECT_EQ(scaffold->keywords(), QStringList{QStringLiteral("chrome")});
}

// A keyword strip made or remade after the page joins the window comes before the body in the
// Tab order, after the title bar's controls, whether or not the title bar has any.
TEST_F(ScaffoldTest, AfterTheKeywordsAreRebuiltTabReachesThemBeforeTheBody)
{
    for (bool withSearch : {true, false}) {
        Page* page = addPage(withSearch ? QStringLiteral("requests") : QStringLiteral("logs"), withSearch);
        auto* row = new QPushButton(QStringLiteral("first row"), page);
        auto* otherRow = new QPushButton(QStringLiteral("second row"), page);
        otherRow->move(0, 40);
        page->show();
        page->initPageState(page);
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&navigator);
        for (const QString& keyword : {QStringLiteral("tcp"), QStringLiteral("Chrome")}) {
            scaffold->addKeyword(keyword);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            const auto chips = scaffold->findChildren<QWidget*>(QStringLiteral("keywordChip"));
            ASSERT_FALSE(chips.isEmpty());
            // The walk begins at the search button when there is one. Otherwise the title bar has
            // nothing to focus, and the first chip is the start.
            QWidget* start = withSearch ? scaffold->shownActions().first() : static_cast<QWidget*>(chips.first());
            start->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), start);
            QList<QWidget*> walk{start};
            // Stops at the second row, or after eight Tabs if it is not reached, so a wrong order
            // ends in a failed comparison and not in an endless loop. The longest right walk is
            // search button, two chips and two rows, which takes four Tabs.
            for (int i = 0; i < 8 && !walk.contains(otherRow); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                walk.append(QApplication::focusWidget());
            }
            QList<QWidget*> expected;
            // Without the search button the start is a chip and is already added by the loop
            // below. Adding it here too would list it twice.
            if (withSearch) {
                expected.append(start);
            }
            for (QWidget* chip : chips) {
                expected.append(chip);
            }
            expected += {row, otherRow};
            EXPECT_EQ(walk, expected) << (withSearch ? "with" : "without") << " a search button, after "
                                      << keyword.toStdString();
        }
        // Takes the page's handlers and keywords off the scaffold before the page is deleted. The
        // second round then begins without chips from the first.
        scaffold->setCurrentPage(nullptr);
        delete page;
    }
}

// A task's end, in the test's hand: it ends when the outcome is finished.
using Gate = std::shared_ptr<RouteOutcome>;

// A named awaiter: GCC 12 destroys an awaiter made with braces in the waiting statement twice,
// which releases the gate once too often.
QCoro::Task<int> gated(const Gate& gate, int value, bool fail)
{
    RouteOutcome::Awaiter opened{gate};
    co_await opened;
    // Reached when the gate is finished. The exception is stored in the task and comes out in
    // whoever awaits it, here the scaffold's loading run.
    if (fail)
        throw std::runtime_error("Gateway unreachable");
    co_return value;
}

// As `gated`, failing with the given message.
QCoro::Task<int> failsWith(const Gate& gate, const std::string& message)
{
    RouteOutcome::Awaiter opened{gate};
    co_await opened;
    // Both parameters are references, and the message is read after the wait. The caller's string
    // must therefore live until the gate has been finished. An empty message makes the task end
    // normally with 0.
    if (!message.empty())
        throw std::runtime_error(message);
    co_return 0;
}

// The parts made on first use come up in the theme of that moment, not the one the scaffold was
// made in, and in their place in the column.
TEST_F(ScaffoldTest, PartsMadeOnFirstUseTakeTheThemeOfThatMoment)
{
    Page* page = addPage(QStringLiteral("logs"), true);
    page->initPageState(page);
    QCoreApplication::processEvents();
    ThemeTokens tokens = instantRoutes().tokens();
    // These two values are passed on with the new theme and looked for again below, as the strip's
    // margins and the bar's height.
    tokens.spacing.l = 21;
    tokens.sizes.loadingBar = 7;
    // The tokens are put on the new theme after it is made, so it keeps the rest of the fixture's
    // tokens while colour and brightness change.
    const ScopedTheme dark(Theme::make(kTealSeed, Brightness::dark).withTokens(tokens));

    scaffold->addKeyword(QStringLiteral("udp"));
    QCoreApplication::processEvents();
    auto* strip = scaffold->findChild<QWidget*>(QStringLiteral("keywordStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->layout()->contentsMargins(), QMargins(21, 21, 21, 21));
    EXPECT_LE(strip->geometry().bottom(), scaffold->body()->geometry().top()) << "the strip sits above the body";
    scaffold->deleteKeyword(QStringLiteral("udp"));
    // Deleting the last keyword removes the strip itself, not just its chip. It goes by deferred
    // deletion, which has to be sent before the search for it can come up empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scaffold->findChild<QWidget*>(QStringLiteral("keywordStrip")), nullptr) << "given back";

    scaffold->startSearching();
    auto* searchBar = scaffold->findChild<QWidget*>(QStringLiteral("searchBar"));
    ASSERT_NE(searchBar, nullptr);
    EXPECT_EQ(searchBar->palette().color(QPalette::Window), QColor(0x21, 0x21, 0x21));
    ASSERT_NE(scaffold->searchField(), nullptr);
    EXPECT_EQ(scaffold->searchField()->font(), theme().font(theme().textTheme().titleLarge));
    scaffold->exitSearching();

    const Gate gate = std::make_shared<RouteOutcome>();
    QCoro::Task<int> task = gated(gate, 1, false);
    auto run = scaffold->loadingRun(std::move(task));
    auto* bar = scaffold->findChild<QWidget*>(QStringLiteral("loadingBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 7);
    // QRect::bottom() is the last row inside the rectangle. In a parent 64 high, a bar of 7 covers
    // rows 57 to 63, and 63 is the height less 1.
    EXPECT_EQ(bar->geometry().bottom(), bar->parentWidget()->height() - 1) << "on the title bar's lower edge";
    gate->finish(std::nullopt);
    // No events are processed in between: finishing the gate resumes the waiting task directly,
    // and the run is ready when finish() returns.
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(awaitTask(std::move(run)), std::optional<int>(1));
}

// Two runs overlap and the later one ends first, with a failure. The bar belongs to both, so it
// has to stay until the other has ended too. A failed run gives its caller an empty optional, and
// the message goes to a dialog instead of an exception.
TEST_F(ScaffoldTest, TheLoadingBarStaysWhileAnyRunGoesAndAFailureOpensADialog)
{
    const Gate first = std::make_shared<RouteOutcome>();
    const Gate second = std::make_shared<RouteOutcome>();
    QCoro::Task<int> slowTask = gated(first, 1, false);
    QCoro::Task<int> failingTask = gated(second, 0, true);
    auto slow = scaffold->loadingRun(std::move(slowTask));
    auto failing = scaffold->loadingRun(std::move(failingTask));
    auto* bar = scaffold->findChild<QWidget*>(QStringLiteral("loadingBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    second->finish(std::nullopt);
    ASSERT_TRUE(failing.isReady()) << "failing";
    const std::optional<int> failed = awaitTask(std::move(failing));
    EXPECT_FALSE(failed.has_value());
    EXPECT_TRUE(scaffold->isLoading()) << "the other run still goes";
    EXPECT_TRUE(bar->isVisible());
    // The dialog was opened by the failing run, so it is the top route before any further events
    // are processed.
    Route* dialog = navigator.topRoute();
    ASSERT_TRUE(dialog && dialog->kind() == RouteKind::dialog);
    EXPECT_EQ(dialog->content()->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("tip"));
    EXPECT_EQ(dialog->content()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
        QStringLiteral("Gateway unreachable"));
    // The kit's message dialog: plain text, and a long failure scrolls within its cap.
    EXPECT_EQ(dialog->content()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->textFormat(), Qt::PlainText);
    auto* scroll = dialog->content()->findChild<QScrollArea*>(QStringLiteral("messageScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(scroll->maximumHeight(), 200);
    first->finish(std::nullopt);
    ASSERT_TRUE(slow.isReady()) << "slow";
    EXPECT_EQ(awaitTask(std::move(slow)), std::optional<int>(1));
    EXPECT_FALSE(scaffold->isLoading());
    // Looked up again because the earlier pointer may refer to a deleted bar. Either a missing bar
    // or a hidden one is accepted.
    bar = scaffold->findChild<QWidget*>(QStringLiteral("loadingBar"));
    EXPECT_TRUE(!bar || !bar->isVisible());
    dialog->close();

    // A title given to the run titles the dialog; a task without a result reports success.
    const Gate third = std::make_shared<RouteOutcome>();
    QCoro::Task<int> titledTask = gated(third, 0, true);
    auto titled = scaffold->loadingRun(std::move(titledTask), QStringLiteral("Update failed"));
    third->finish(std::nullopt);
    ASSERT_TRUE(titled.isReady()) << "titled";
    awaitTask(std::move(titled));
    EXPECT_EQ(navigator.topRoute()->content()->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
        QStringLiteral("Update failed"));
    navigator.topRoute()->close();
    // The lambda is a coroutine called on the spot. It has no captures, and it should keep none:
    // they would live in the temporary lambda object, which is gone after this statement, while
    // the coroutine's frame can live on.
    QCoro::Task<> plain = []() -> QCoro::Task<> {
        co_return;
    }();
    QCoro::Task<bool> plainRun = scaffold->loadingRun(std::move(plain));
    // A task without a value has no result to hand back, so its run answers with a bool, true when
    // it ended without an exception.
    EXPECT_TRUE(awaitTask(std::move(plainRun)));
}

// Pictures to look at: a long failure in the run's dialog, light and dark.
TEST_F(ScaffoldTest, PicturesOfALongFailure)
{
    std::string message;
    for (int i = 0; i < 12; ++i)
        message += "The subscription address answered 502 three times in a row. ";
    // Each brightness gets its own theme scope, gate and dialog. The dialog is closed at the end
    // of the pass, so that the second picture shows one dialog and not two.
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        const ScopedTheme scoped(Theme::make(kPurpleSeed, brightness).withTokens(instantRoutes().tokens()));
        const Gate gate = std::make_shared<RouteOutcome>();
        QCoro::Task<int> failing = failsWith(gate, message);
        auto run = scaffold->loadingRun(std::move(failing));
        gate->finish(std::nullopt);
        ASSERT_TRUE(run.isReady());
        awaitTask(std::move(run));
        QCoreApplication::processEvents();
        const QString name = brightness == Brightness::light ? QStringLiteral("scaffold-failure-light.png")
                                                             : QStringLiteral("scaffold-failure-dark.png");
        // The pictures go into the directory the test is run from. The check covers that the file
        // was written, not how it looks.
        EXPECT_TRUE(navigator.grab().save(QDir::current().filePath(name)));
        navigator.topRoute()->close();
    }
}

// Two ways to get a back button. A page made by open() calls the given function, and a plain
// scaffold that is pushed gets a button that closes its route. The root page gets none.
TEST_F(ScaffoldTest, SubPagesHaveABackArrowAndPushedPagesTheAutomaticBackControl)
{
    int backs = 0;
    CommonScaffold* sub = CommonScaffold::open(new QWidget, QStringLiteral("Edit"), [&backs] { ++backs; });
    auto push = navigator.pushPage(sub);
    auto* back = sub->findChild<QAbstractButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_EQ(backs, 1);
    // The button of this page just calls the given function, which counts and does not close
    // anything, so the test closes the route itself.
    Route::of(sub)->close();

    auto* pushed = new CommonScaffold(new QWidget, QStringLiteral("Details"));
    auto second = navigator.pushPage(pushed);
    auto* implied = pushed->findChild<QAbstractButton*>(QStringLiteral("backButton"));
    ASSERT_NE(implied, nullptr);
    implied->click();
    // Going back closes the route without a value, so whoever awaits the pushed page gets an empty
    // optional.
    EXPECT_FALSE(awaitTask(std::move(second)).has_value());
    EXPECT_EQ(scaffold->findChild<QAbstractButton*>(QStringLiteral("backButton")), nullptr)
        << "the root page has nothing to go back to";
}

// A window that shows toasts for what it holds.
class ToastWindow : public QWidget, public MessageManager {
public:
    // Keeps the texts in place of showing toasts, so the test can check which messages arrived and
    // how many.
    QStringList shown;
    void message(const QString& text) override { shown.append(text); }
};

// A press gives the focus without showing it; the keyboard and a screen that puts the focus on
// the button as it opens show it, and the window's return keeps what showed before.
TEST(IconButton, FocusShowsUnlessAPressGaveIt)
{
    IconButton button(QStringLiteral("pin"));
    // The steps run on one button and depend on their order. An ActiveWindowFocusReason keeps the
    // state before it: false in the first step, false again after the mouse, and true in the last
    // two steps because Tab came before them. Moving a row can therefore change what the rows
    // after it should expect.
    const struct {
        QEvent::Type type;
        Qt::FocusReason reason;
        bool shown;
    } steps[] = {
        {QEvent::FocusIn, Qt::ActiveWindowFocusReason, false},
        {QEvent::FocusIn, Qt::OtherFocusReason, true},
        {QEvent::FocusIn, Qt::TabFocusReason, true},
        {QEvent::FocusOut, Qt::MouseFocusReason, false},
        {QEvent::FocusIn, Qt::BacktabFocusReason, true},
        {QEvent::FocusIn, Qt::MouseFocusReason, false},
        {QEvent::FocusIn, Qt::ActiveWindowFocusReason, false},
        {QEvent::FocusIn, Qt::TabFocusReason, true},
        {QEvent::FocusOut, Qt::ActiveWindowFocusReason, true},
        {QEvent::FocusIn, Qt::ActiveWindowFocusReason, true},
    };
    for (const auto& step : steps) {
        // The events are sent straight to the button, which needs neither a shown window nor real
        // focus for this.
        QFocusEvent event(step.type, step.reason);
        QCoreApplication::sendEvent(&button, &event);
        EXPECT_EQ(button.showsFocus(), step.shown) << step.reason;
    }
}

TEST(BuildContextExtension, ShowNotifierReachesTheNearestMessageManagerOrNothing)
{
    ToastWindow window;
    auto* inner = new QLabel(&window);
    BuildContextExtension::showNotifier(inner, QStringLiteral("Copied"));
    EXPECT_EQ(window.shown, QStringList{QStringLiteral("Copied")});
    // A widget with no parent has no message manager above it. That call and the one with a null
    // widget must both do nothing, so the window's count stays at 1.
    QLabel loose;
    BuildContextExtension::showNotifier(&loose, QStringLiteral("nobody hears this"));
    BuildContextExtension::showNotifier(nullptr, QStringLiteral("nor this"));
    EXPECT_EQ(window.shown.size(), 1);

    // The scaffold is found from its own body, and a widget outside of one gets a null pointer
    // that callers have to check.
    CommonScaffold scaffold(new QLabel);
    EXPECT_EQ(BuildContextExtension::commonScaffoldState(scaffold.body()), &scaffold);
    EXPECT_EQ(BuildContextExtension::commonScaffoldState(&loose), nullptr);
}

TEST(KeepScope, KeepsItsChildOutOfViewOnlyWhenAskedTo)
{
    for (bool keep : {true, false}) {
        QWidget window;
        int built = 0;
        auto* scope = new KeepScope(
            [&built] {
                ++built;
                return new QLabel;
            },
            keep, &window);
        window.show();
        // A QPointer turns null when its widget is deleted, so it tells whether the first child
        // survived being hidden.
        QPointer<QWidget> first = scope->child();
        scope->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope->show();
        EXPECT_EQ(first.isNull(), !keep);
        // A kept child is built once. Otherwise hiding deletes it and showing calls the builder
        // again, which makes two. The deferred deletion is sent between hide() and show() for that
        // reason.
        EXPECT_EQ(built, keep ? 1 : 2);
    }
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

TEST(CommonScaffoldLook, APagePaintsTheSurfaceOfTheThemeItIsShownIn)
{
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        QWidget window;
        // The window gets a theme derived from the one around it. The scaffold is still made
        // outside the window and so begins under the outer theme; it has to change over when the
        // navigator brings it in.
        ThemeHost::derive(&window, [brightness](const Theme& outer) { return outer.withBrightness(brightness); });
        // Built before it has a place, as pages are, then shown by a navigator in the window.
        auto* scaffold = new CommonScaffold(new QLabel(QStringLiteral("body")), QStringLiteral("Title"));
        auto* navigator = new Navigator(&window);
        navigator->setRootPage(scaffold);
        navigator->resize(300, 300);
        window.resize(300, 300);
        window.show();
        QCoreApplication::processEvents();
        // Opaque on its own, so a page pushed over another hides it.
        const QImage shown = picture(*scaffold, false);
        // Twenty pixels above the lower edge of the 300 pixel page, well below the title bar, so
        // the sample is the page's background.
        const QColor at = shown.pixelColor(150, 280);
        EXPECT_EQ(at.alpha(), 255);
        EXPECT_LT(colourDistance(at, ThemeHost::of(&window).colorScheme().surface), 4)
            << (brightness == Brightness::dark ? "dark" : "light");
    }
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

// Eight buttons fit into 1000 pixels beside the title but not into 300. In the narrow case they
// must keep their full width and scroll, by the wheel and by the keyboard, instead of being
// squeezed or cut off.
TEST(CommonScaffoldLook, TitleActionsTooWideForTheBarScrollSideways)
{
    struct Case {
        const char* name;
        int width;
        bool scrolls;
    };
    for (const Case& c : {Case{"room for all", 1000, false}, Case{"too narrow", 300, true}}) {
        CommonScaffold scaffold(new QLabel(QStringLiteral("body")), QStringLiteral("Connections"));
        QList<QWidget*> actions;
        for (int i = 0; i < 8; ++i)
            actions.append(new IconButton(QStringLiteral("tune")));
        scaffold.setActions(actions);
        scaffold.resize(c.width, 400);
        scaffold.show();
        QCoreApplication::processEvents();
        // The row the actions are shown in (an earlier title bar may still wait to be deleted).
        QWidget* holder = actions.first();
        while (holder && holder->objectName() != QStringLiteral("titleActions"))
            holder = holder->parentWidget();
        // If no ancestor has the name, the climb ends at null. The cast then gives null as well,
        // and the check below stops the test.
        auto* row = qobject_cast<ActionRow*>(holder);
        ASSERT_NE(row, nullptr);
        EXPECT_LE(row->geometry().right(), c.width) << c.name;
        EXPECT_EQ(row->maximumOffset() > 0, c.scrolls) << c.name;
        for (QWidget* action : actions)
            EXPECT_EQ(action->width(), action->sizeHint().width()) << c.name << ": never squeezed";
        if (!c.scrolls)
            continue;
        // The wheel brings the last action into view.
        for (int turn = 0; turn < 20; ++turn) {
            // A vertical delta of -120 is one notch of a common wheel. Twenty notches are more
            // than enough for the row, so the equality below also shows that the offset stops at
            // its maximum.
            QWheelEvent wheel(QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(row, &wheel);
        }
        EXPECT_EQ(row->offset(), row->maximumOffset()) << c.name;
        // The action's rectangle in the row's coordinates, so that contains() tells whether it is
        // fully in view at the present offset.
        const QRect last(actions.last()->mapTo(row, QPoint()), actions.last()->size());
        EXPECT_TRUE(row->rect().contains(last)) << c.name;

        // Back at the start, the keyboard brings each action it reaches into view.
        for (int turn = 0; turn < 20; ++turn) {
            QWheelEvent wheel(QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton, {},
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(row, &wheel);
        }
        // The same number of notches back must stop at 0 and not go below it. The keyboard part
        // relies on starting here, with the later actions out of view.
        EXPECT_EQ(row->offset(), 0) << c.name;
        QApplication::setActiveWindow(&scaffold);
        actions.first()->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < actions.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), actions.at(i)) << c.name;
            const QRect reached(actions.at(i)->mapTo(row, QPoint()), actions.at(i)->size());
            // Checked after each Tab, because focus landing on an action that is scrolled out of
            // sight would leave a keyboard user without a visible position.
            EXPECT_TRUE(row->rect().contains(reached)) << c.name << ": action " << i;
        }
    }
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

// The window changes its width first and the home page then moves its navigation (a rail in
// wide windows, a bottom bar in narrow ones), without another resize of the scaffold.
TEST(CommonScaffoldLook, TheTitleBarAndTheFloatingButtonFollowTheNavigationThatComesAndGoes)
{
    struct Step {
        const char* name;
        int width;
        bool bottomBar;
    };
    CommonScaffold scaffold(new QLabel(QStringLiteral("body")), QStringLiteral("Home"));
    auto* edit = new IconButton(QStringLiteral("tune"));
    auto* bell = new IconButton(QStringLiteral("info"));
    // Set directly on the scaffold, without a page, since this test is about where the actions lie
    // and not about who installs them.
    scaffold.setPageActions({edit, bell});
    auto* fab = new IconButton(QStringLiteral("add"));
    fab->setFilled(true);
    fab->setBoxSize(56);
    scaffold.setFloatingActionButton(fab);
    scaffold.resize(1000, 700);
    scaffold.show();
    QCoreApplication::processEvents();
    const int margin = scaffold.theme().tokens().spacing.l;
    for (const Step& step : {Step{"wide", 1000, false}, Step{"narrow", 460, true}, Step{"wide again", 1100, false},
             Step{"narrow again", 420, true}}) {
        // The width changes before the navigation does, which leaves the title bar and the button
        // placed for the old navigation. They must be placed again when the bars change, with no
        // further resize to cause it.
        scaffold.resize(step.width, 700);
        QWidget* bar = new QWidget;
        if (step.bottomBar) {
            bar->setFixedHeight(65);
            // The old bar is taken away with a null pointer before the new one is set, so the
            // scaffold does not hold a side bar and a bottom bar at once.
            scaffold.setSideNavigationBar(nullptr);
            scaffold.setBottomNavigationBar(bar);
        } else {
            bar->setFixedWidth(80);
            scaffold.setBottomNavigationBar(nullptr);
            scaffold.setSideNavigationBar(bar);
        }
        QCoreApplication::processEvents();
        // Both rectangles are brought into the scaffold's coordinates, because the bar and the
        // button may have different parents and their own positions could not be compared.
        const QRect barRect(bar->mapTo(&scaffold, QPoint()), bar->size());
        const QRect fabRect(fab->mapTo(&scaffold, QPoint()), fab->size());
        EXPECT_FALSE(fabRect.intersects(barRect)) << step.name << ": the button covers the navigation";
        EXPECT_TRUE(scaffold.rect().contains(fabRect)) << step.name;
        EXPECT_EQ(fabRect.right(), scaffold.width() - 1 - margin) << step.name;
        // The edge the button stands on: the bottom bar if there is one, else the scaffold's lower
        // edge. With a bar whose top is at 635 the button's last row is 634 less the margin;
        // without a bar in a height of 700 it is 699 less the margin.
        const int floor = step.bottomBar ? barRect.top() : scaffold.height();
        EXPECT_EQ(fabRect.bottom(), floor - 1 - margin) << step.name << ": clear of the edge below it";
        // Every action lies whole inside the part of the title bar that is shown.
        QWidget* area = scaffold.findChild<QWidget*>(QStringLiteral("titleArea"));
        ASSERT_NE(area, nullptr);
        for (QWidget* action : {edit, bell}) {
            ASSERT_TRUE(action->isVisible()) << step.name;
            const QRect shown(action->mapTo(area, QPoint()), action->size());
            EXPECT_TRUE(area->rect().contains(shown)) << step.name << ": " << shown.x() << " of " << area->width();
        }
        // The left edge plus the width is the first column after the button. Adding the small
        // spacing must give exactly the area's width, so a title bar still sized for the old
        // navigation fails here.
        EXPECT_EQ(bell->mapTo(area, QPoint()).x() + bell->width() + scaffold.theme().tokens().spacing.s, area->width())
            << step.name << ": the last action ends the bar";
    }

    // A button that grows (the start button widening into the run time) keeps its corner.
    fab->setBoxSize(120);
    // The button changes its own size here and the scaffold is not resized. It has to be placed
    // again from its right edge; growing from the left edge would push it past the margin.
    QCoreApplication::processEvents();
    const QRect grown(fab->mapTo(&scaffold, QPoint()), fab->size());
    EXPECT_EQ(grown.width(), 120);
    EXPECT_EQ(grown.right(), scaffold.width() - 1 - margin);
    EXPECT_TRUE(scaffold.rect().contains(grown));
}

// Right to left the floating button keeps to the end of the line, the bottom-left corner, and a
// button that grows keeps that corner.
TEST(CommonScaffoldLook, RightToLeftTheFloatingButtonTakesTheBottomLeftCorner)
{
    CommonScaffold scaffold(new QLabel(QStringLiteral("body")), QStringLiteral("Home"));
    scaffold.setLayoutDirection(Qt::RightToLeft);
    auto* fab = new IconButton(QStringLiteral("add"));
    fab->setFilled(true);
    fab->setBoxSize(56);
    scaffold.setFloatingActionButton(fab);
    auto* bar = new QWidget;
    bar->setFixedWidth(80);
    scaffold.setSideNavigationBar(bar);
    scaffold.resize(1000, 700);
    scaffold.show();
    QCoreApplication::processEvents();
    const int margin = scaffold.theme().tokens().spacing.l;
    const QRect barRect(bar->mapTo(&scaffold, QPoint()), bar->size());
    // Makes sure that the layout is mirrored before the corner is tested. With the side bar still
    // on the left, the expectations below would be about the wrong corner.
    ASSERT_GT(barRect.left(), scaffold.width() / 2) << "the navigation is on the right";
    for (int size : {56, 120}) {
        fab->setBoxSize(size);
        QCoreApplication::processEvents();
        const QRect fabRect(fab->mapTo(&scaffold, QPoint()), fab->size());
        // Measured for both sizes from the left, so the button grows towards the middle of the
        // page and its left edge stays where it is.
        EXPECT_EQ(fabRect.left(), margin) << size;
        EXPECT_EQ(fabRect.bottom(), scaffold.height() - 1 - margin) << size;
    }
    // Back to left to right while shown, without navigation to move the page: the right corner.
    scaffold.setSideNavigationBar(nullptr);
    QCoreApplication::processEvents();
    // With the side bar gone, the change of direction is the one thing left that can move the
    // button, so the check below fails if the scaffold does not answer to it.
    scaffold.setLayoutDirection(Qt::LeftToRight);
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(fab->mapTo(&scaffold, QPoint()), fab->size()).right(), scaffold.width() - 1 - margin);
}

// The floating buttons the room below a page's content is measured against.
struct FloatingButtonCase {
    // Printed with a failed check, to tell the cases apart.
    const char* name;
    int buttonSize;
    bool rightToLeft;
};
const FloatingButtonCase kFloatingButtonCases[] = {
    {"a round button", 56, false},
    {"a wide start button, right to left", 120, true},
};

// The floating button covers no content for good: scrolled to its end, the page's last item
// stands fully above the button, whatever the button's height; without a button the room goes.
TEST(CommonScaffoldLook, ThePagesLastItemScrollsClearOfTheFloatingButton)
{
    for (const FloatingButtonCase& c : kFloatingButtonCases) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        QLabel* last = nullptr;
        // Thirty items of 40 pixels make at least 1200, twice the scaffold's 600, so the content
        // has to scroll.
        for (int i = 0; i < 30; ++i) {
            last = new QLabel(QStringLiteral("item %1").arg(i));
            last->setFixedHeight(40);
            column->addWidget(last);
        }
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->addWidget(scroll);
        CommonScaffold scaffold(page, QStringLiteral("Dashboard"));
        scaffold.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        scaffold.resize(800, 600);
        scaffold.show();
        auto* fab = new IconButton(QStringLiteral("add"));
        fab->setFilled(true);
        fab->setBoxSize(c.buttonSize);
        // The button comes after the scaffold is shown, so the room for it must be added to a page
        // that is already laid out.
        scaffold.setFloatingActionButton(fab);
        QCoreApplication::processEvents();
        // Read after the events above have run, because the maximum grows with the room added
        // below the content.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QRect lastRect(last->mapTo(&scaffold, QPoint()), last->size());
        const QRect fabRect(fab->mapTo(&scaffold, QPoint()), fab->size());
        // Both rectangles are in the scaffold's coordinates, where y grows downwards. A bottom
        // less than the button's top means the item ends above it.
        EXPECT_LT(lastRect.bottom(), fabRect.top()) << c.name;
        // The item must also end inside the viewport. Standing above the button would not help if
        // the last rows were cut off at the lower edge.
        EXPECT_LE(lastRect.bottom(), scroll->viewport()->mapTo(&scaffold, QPoint(0, scroll->viewport()->height())).y())
            << c.name;
        // Without the button the page ends with its own margins again.
        const QMargins own = content->contentsMargins() - QMargins(0, 0, 0, content->contentsMargins().bottom());
        // The expected margins were taken while the button was still there, with the bottom set to
        // zero by subtracting it from itself. Margins of 0, 0, 0, 80 would give an expectation of
        // 0 on all sides. They must be read before this call, which removes the room.
        scaffold.setFloatingActionButton(nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(content->contentsMargins(), own) << c.name;
    }
}

// Nor does it cover content at rest: before any scrolling, no item in sight stands beneath the
// button, in either direction and whatever the button's size (a larger scale makes it larger).
TEST(CommonScaffoldLook, NoItemInSightStandsBeneathTheFloatingButtonAtRest)
{
    for (const FloatingButtonCase& c : kFloatingButtonCases) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        QList<QLabel*> items;
        for (int i = 0; i < 30; ++i) {
            auto* item = new QLabel(QStringLiteral("item %1").arg(i));
            item->setFixedHeight(40);
            column->addWidget(item);
            items.append(item);
        }
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        // The scroll area is itself the body here, without a page around it, unlike in the test
        // before.
        CommonScaffold scaffold(scroll, QStringLiteral("Dashboard"));
        scaffold.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        scaffold.resize(800, 600);
        scaffold.show();
        auto* fab = new IconButton(QStringLiteral("add"));
        fab->setFilled(true);
        fab->setBoxSize(c.buttonSize);
        scaffold.setFloatingActionButton(fab);
        QCoreApplication::processEvents();
        // The claim is about the page before scrolling, so the test stops if adding the button has
        // already moved the content.
        ASSERT_EQ(scroll->verticalScrollBar()->value(), 0) << c.name;
        const QRect fabRect(fab->mapTo(&scaffold, QPoint()), fab->size());
        const QRect view(scroll->viewport()->mapTo(&scaffold, QPoint()), scroll->viewport()->size());
        int inSight = 0;
        for (const QLabel* item : items) {
            // Clipped to the viewport, so the part of an item that is scrolled out of sight does
            // not count as lying under the button. Items wholly outside give an empty rectangle
            // and are skipped.
            const QRect itemRect = QRect(item->mapTo(&scaffold, QPoint()), item->size()).intersected(view);
            if (itemRect.isEmpty()) {
                continue;
            }
            ++inSight;
            EXPECT_FALSE(itemRect.intersects(fabRect)) << c.name << ": " << item->text().toStdString();
        }
        // Without this the loop would pass when no item is visible at all.
        EXPECT_GT(inSight, 0) << c.name;
    }
}

// A list whose viewport margins the test can read.
class MarginsListView : public QListView {
public:
    using QListView::viewportMargins;
};

// A page whose body is a list gets the same room: scrolled to its end, the last row stands
// clear of the floating button; without the button the list's own viewport margins come back.
TEST(CommonScaffoldLook, AListsLastRowScrollsClearOfTheFloatingButton)
{
    for (const FloatingButtonCase& c : kFloatingButtonCases) {
        QStringList rows;
        for (int i = 0; i < 60; ++i) {
            rows.append(QStringLiteral("row %1").arg(i));
        }
        // Declared before the scaffold so that it is destroyed after it. The list inside the
        // scaffold uses the model without owning it.
        QStringListModel model(rows);
        // The body holds another page with a scroll area of its own before the list's page, as
        // the home page holds its pages side by side; the room goes to the page showing the button.
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* otherPage = new QScrollArea;
        otherPage->setWidget(new QLabel(QStringLiteral("elsewhere")));
        otherPage->hide();
        column->addWidget(otherPage);
        // The page is used as a place for the list. Its initPageState is not called, so its own
        // actions and floating button do not come into play; the button below is set by hand.
        auto* page = new Page(QStringLiteral("profiles"), false);
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        auto* list = new MarginsListView;
        list->setModel(&model);
        pageColumn->addWidget(list);
        column->addWidget(page);
        CommonScaffold scaffold(body, QStringLiteral("Profiles"));
        scaffold.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        scaffold.resize(800, 600);
        scaffold.show();
        // Read before the button is set, so that it holds the list's own margins and can be
        // compared with at the end.
        const QMargins own = list->viewportMargins();
        // Tells the scaffold which of the two pages is showing, and so which one's scrolling
        // content needs the room. The hidden page comes first in the body and would be found first
        // by a plain search.
        scaffold.setCurrentPage(page);
        auto* fab = new IconButton(QStringLiteral("add"));
        fab->setFilled(true);
        fab->setBoxSize(c.buttonSize);
        scaffold.setFloatingActionButton(fab);
        QCoreApplication::processEvents();
        list->scrollToBottom();
        QCoreApplication::processEvents();
        // The rectangle is in the viewport's coordinates and follows the scroll position, so it is
        // asked for after scrolling to the end.
        const QRect lastRow = list->visualRect(model.index(rows.size() - 1));
        ASSERT_TRUE(lastRow.isValid()) << c.name;
        // The corner is mapped from the viewport, not from the list, because the list's viewport
        // margins lie between the two.
        const QRect lastRect(list->viewport()->mapTo(&scaffold, lastRow.topLeft()), lastRow.size());
        const QRect fabRect(fab->mapTo(&scaffold, QPoint()), fab->size());
        EXPECT_LT(lastRect.bottom(), fabRect.top()) << c.name;
        EXPECT_TRUE(list->viewport()->rect().contains(lastRow)) << c.name << ": the last row is whole in sight";
        EXPECT_EQ(otherPage->widget()->contentsMargins(), QMargins()) << c.name << ": the other page is left alone";
        scaffold.setFloatingActionButton(nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->viewportMargins(), own) << c.name;
        // The page is taken off the scaffold before both go out of use at the end of this pass.
        scaffold.setCurrentPage(nullptr);
    }
}

}  // namespace
}  // namespace veskar
