/*
 * The load logic and its view are tested apart. LoadState turns start, fail, finish and clearError
 * into one of four phases, and LoadStateView shows the body that belongs to the phase passed to
 * setState(). The view's parts are found by object name, made of the name given to the constructor
 * and a suffix, such as "things" and "Loading". Nothing here runs an event loop, so tests that
 * depend on timers or deferred deletion deliver those events by hand.
 */
#include "widgets/LoadState.h"
#include "l10n/AppLocalizations.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace veskar {
namespace {

using Phase = LoadState::Phase;
using namespace std::chrono_literals;

TEST(LoadState, ShowsLoadingThenErrorThenEmptyThenTheContent)
{
    struct Case {
        const char* name;
        bool loading, failed, empty;
        Phase phase;
    };
    // The first four rows set two flags at once or an error alone, which fixes the order of
    // precedence: loading, then error, then empty. Content is what remains when no flag is set.
    const Case cases[] = {
        {"loading wins over an old error", true, true, false, Phase::loading},
        {"loading wins over empty data", true, false, true, Phase::loading},
        {"an error hides the old list", false, true, false, Phase::error},
        {"an error wins over empty data", false, true, true, Phase::error},
        {"nothing listed", false, false, true, Phase::empty},
        {"a list", false, false, false, Phase::content},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadState::phaseOf(c.loading, c.failed, c.empty), c.phase) << c.name;
    }
}

// What a load leaves behind, step by step: a failure shows only once its load has ended, and
// the next load forgets it.
TEST(LoadState, AFailureShowsOnceItsLoadEndsAndTheNextLoadForgetsIt)
{
    struct Step {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*apply)(LoadState&);
        Phase phase;
        // nullopt means no failure, while an empty string is a failure that came without a reason.
        // Testing the text for emptiness would lose the second case.
        std::optional<QString> error;
    };
    // The steps run in order on one LoadState, so each expected result builds on the steps before
    // it and they cannot be reordered. fail() alone does not end a load; the error phase appears
    // only after finish().
    const Step steps[] = {
        {"a load starts", [](LoadState& s) { s.start(); }, Phase::loading, std::nullopt},
        {"its failure is kept while it runs", [](LoadState& s) { s.fail(QStringLiteral("down")); }, Phase::loading,
            QStringLiteral("down")},
        {"it ends", [](LoadState& s) { s.finish(); }, Phase::error, QStringLiteral("down")},
        {"the next load forgets it", [](LoadState& s) { s.start(); }, Phase::loading, std::nullopt},
        {"a failure without a reason", [](LoadState& s) { s.fail(QString()); }, Phase::loading, QString()},
        {"still a failure once ended", [](LoadState& s) { s.finish(); }, Phase::error, QString()},
        {"data came in another way", [](LoadState& s) { s.clearError(); }, Phase::content, std::nullopt},
    };
    LoadState state;
    // A default LoadState counts as loading before start() is called, so a page can show its
    // spinner from the beginning. Passing false gives a state that is not loading.
    EXPECT_TRUE(state.isLoading());
    EXPECT_FALSE(LoadState(false).isLoading());
    for (const Step& step : steps) {
        step.apply(state);
        // The argument says that the data is not empty, so the phase depends on the load and its
        // error alone.
        EXPECT_EQ(state.phase(false), step.phase) << step.name;
        EXPECT_EQ(state.error(), step.error) << step.name;
    }
}

TEST(LoadStateView, ShowsEachPhaseWithItsNamedChildrenAndAsksForARetry)
{
    auto* content = new QLabel(QStringLiteral("content"));
    LoadStateView view(QStringLiteral("things"), content);
    view.resize(300, 300);
    view.show();
    auto* spinner = view.findChild<QWidget*>(QStringLiteral("thingsLoading"));
    auto* error = view.findChild<PlainLabel*>(QStringLiteral("thingsError"));
    auto* retry = view.findChild<QPushButton*>(QStringLiteral("thingsRetry"));
    auto* empty = view.findChild<PlainLabel*>(QStringLiteral("thingsEmpty"));
    // The default view builds all its bodies up front and hides those not in use, so error, Retry
    // and empty text can be found while it is still loading. The test stops here if one is
    // missing, since they are dereferenced below.
    ASSERT_TRUE(spinner && error && retry && empty);
    EXPECT_EQ(view.state(), Phase::loading);
    EXPECT_TRUE(spinner->isVisible());

    view.setState(Phase::error, QStringLiteral("Failed: down"));
    EXPECT_EQ(view.state(), Phase::error);
    EXPECT_EQ(error->text(), QStringLiteral("Failed: down"));
    EXPECT_TRUE(retry->isVisible());
    EXPECT_FALSE(spinner->isVisible());
    QSignalSpy retries(&view, &LoadStateView::retryClicked);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries.count(), 1);
    EXPECT_EQ(view.retryButton(), retry);
    EXPECT_FALSE(retry->icon().isNull()) << "Retry carries the refresh icon";

    view.setEmptyText(QStringLiteral("Nothing yet"));
    // The text passed here must go nowhere: the empty phase shows what setEmptyText() gave, and
    // the error label keeps its old text.
    view.setState(Phase::empty, QStringLiteral("not shown"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Nothing yet"));
    EXPECT_EQ(error->text(), QStringLiteral("Failed: down")) << "only the error phase takes a text";

    view.setState(Phase::content);
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(empty->isVisible());
}

// A load that lasts says that the server is slow under its spinner, until the load ends: with
// the failure of its time-out, or with the content.
TEST(LoadStateView, ALoadThatLastsSaysTheServerIsSlowUntilItEnds)
{
    const QString slow = appLocalizations().serverSlowToAnswer();
    // Pins the English wording, so that the comparisons below cannot pass with an empty or
    // different text.
    ASSERT_EQ(slow, QStringLiteral("The server is slow to answer..."));
    // With 0 ms the wait is over on the first pass through the events, and with an hour it does
    // not end during the test. Neither case needs a real delay.
    const struct {
        const char* name;
        std::chrono::milliseconds slowAfter;
        QString loadingText;
    } cases[] = {
        {"a load that lasts", 0ms, slow},
        {"a quick load", 3600s, QString()},
    };
    for (const auto& c : cases) {
        LoadStateView view(QStringLiteral("things"), new QLabel(QStringLiteral("content")));
        view.setSlowAfter(c.slowAfter);
        view.resize(300, 300);
        view.show();
        // A view starts out in the loading phase. Going through content first makes the next call
        // a real change of phase, which begins a load with the wait set above.
        view.setState(Phase::content);
        view.setState(Phase::loading);
        auto* line = view.findChild<PlainLabel*>(QStringLiteral("thingsLoadingText"));
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isVisible()) << c.name << ": nothing said at once";
        // Even a wait of 0 ms ends only when events are processed, which is why the line is still
        // hidden just before this call.
        QCoreApplication::processEvents();
        view.setState(Phase::loading);  // the page shows the same load again: the wait goes on
        // Folds visibility and text into one value: a hidden line counts as an empty text, which
        // is what the quick load expects.
        EXPECT_EQ(line->isVisible() ? line->text() : QString(), c.loadingText) << c.name;

        view.setState(Phase::error, QStringLiteral("Failed: the request timed out"));
        EXPECT_TRUE(view.findChild<PlainLabel*>(QStringLiteral("thingsError"))->isVisible()) << c.name;
        EXPECT_FALSE(line->isVisible()) << c.name;
        view.setState(Phase::loading);
        // No events have been processed since the new load began, so a visible line here could
        // only be left over from the previous load.
        EXPECT_FALSE(line->isVisible()) << c.name << ": the next load starts its wait afresh";
    }
}

// A page that keeps its content while it loads again shows it under a small indicator instead
// of the spinner; a first load, and a load after a failure, still show the spinner.
TEST(LoadStateView, KeptContentStaysOnScreenWhileItLoadsAgain)
{
    const struct {
        const char* name;
        bool keeps;
        // The phase just before the second load decides the result: content can be kept only if it
        // was on screen, so an error or an empty text gives way to the spinner.
        Phase before;
        bool contentShown;
    } cases[] = {
        {"kept after content", true, Phase::content, true},
        {"kept, but after a failure", true, Phase::error, false},
        {"kept, but after the empty text", true, Phase::empty, false},
        {"not kept", false, Phase::content, false},
    };
    for (const auto& c : cases) {
        auto* content = new QLabel(QStringLiteral("content"));
        LoadStateView view(QStringLiteral("things"), content);
        view.setKeepsContentWhileLoading(c.keeps);
        view.resize(300, 300);
        view.show();
        auto* spinner = view.findChild<QWidget*>(QStringLiteral("thingsLoading"));
        ASSERT_NE(spinner, nullptr);
        // Holds even for a view that keeps its content, since during the first load there is
        // nothing on screen to keep.
        EXPECT_TRUE(spinner->isVisible()) << c.name << ": the first load";
        // The text is passed in each case, but only the error phase uses it.
        view.setState(c.before, QStringLiteral("down"));
        view.setState(Phase::loading);
        // Made the first time content is kept.
        const auto smallShown = [&view] {
            // The indicator may not exist yet, so it is looked up at each call, and a missing one
            // counts as not shown.
            auto* small = view.findChild<QWidget*>(QStringLiteral("thingsRefreshing"));
            return small && small->isVisible();
        };
        // state() says loading even while the old content is visible. Code that wants to know what
        // is on screen has to ask showsContent().
        EXPECT_EQ(view.state(), Phase::loading) << c.name;
        EXPECT_EQ(content->isVisible(), c.contentShown) << c.name;
        EXPECT_EQ(view.showsContent(), c.contentShown) << c.name;
        EXPECT_EQ(smallShown(), c.contentShown) << c.name;
        // The spinner and the small indicator exclude each other: content kept means the small
        // one, content hidden means the spinner.
        EXPECT_EQ(spinner->isVisible(), !c.contentShown) << c.name;
        view.setState(Phase::content);
        EXPECT_TRUE(content->isVisible()) << c.name;
        EXPECT_FALSE(smallShown()) << c.name;
    }
}

// The heading over a failure and the icon and description of a titled empty view show only
// when a screen gives them.
TEST(LoadStateView, HeadingsIconsAndDescriptionsShowOnlyWhenGiven)
{
    LoadStateView view(QStringLiteral("things"), new QLabel(QStringLiteral("content")));
    view.resize(300, 300);
    view.show();
    // Collects the visible PlainLabels in child order, so the comparisons also check that a
    // heading comes before its text. The content is a plain QLabel and does not appear in the
    // list.
    const auto shownTexts = [&view] {
        QStringList texts;
        for (const PlainLabel* label : view.findChildren<PlainLabel*>()) {
            if (label->isVisible()) {
                texts.append(label->text());
            }
        }
        return texts;
    };
    view.setState(Phase::error, QStringLiteral("down"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("down")});
    // Set while the error is already showing, and it must appear without another setState(). The
    // same goes for the empty look and texts below.
    view.setErrorTitle(QStringLiteral("Loading failed"));
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("Loading failed"), QStringLiteral("down")}));

    view.setEmptyText(QStringLiteral("No notice"));
    view.setState(Phase::empty);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No notice")});
    view.setEmptyLook(LoadStateView::EmptyLook::titled, QStringLiteral("notifications-off"));
    view.setEmptyText(QStringLiteral("No notice"), QStringLiteral("Nothing to read yet"));
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("No notice"), QStringLiteral("Nothing to read yet")}));
    // Leaving out the description clears the earlier one; it is not kept from the previous call.
    view.setEmptyText(QStringLiteral("No notice"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No notice")});
}

// Made on demand, a view that shows its content holds nothing else, and a view made again
// carries the texts it was given while it was gone.
TEST(LoadStateView, BodiesMadeOnDemandAreLetGoAndMadeAgainWithTheirTexts)
{
    auto* content = new QLabel(QStringLiteral("content"));
    LoadStateView view(QStringLiteral("card"), content, LoadStateView::Bodies::onDemand);
    view.resize(300, 300);
    view.show();
    view.setLoadingText(QStringLiteral("Loading"));
    // The view starts in the loading phase, so this body exists from the start, while the error
    // body with its Retry button does not.
    EXPECT_EQ(view.findChild<PlainLabel*>(QStringLiteral("cardLoadingText"))->text(), QStringLiteral("Loading"));
    // In this mode retryButton() is null outside the error phase, so callers must check it and not
    // hold on to the pointer.
    EXPECT_EQ(view.retryButton(), nullptr);

    view.setState(Phase::content);
    // The old body is deleted by a deferred event that normally waits for an event loop. Sending
    // those events here makes the deletion happen before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChildren<QWidget*>().size(), 1) << "only the content is left";

    // Neither the error nor the empty body exists at this point. The view has to remember these
    // texts and apply them when setState() builds the bodies below.
    view.setErrorTitle(QStringLiteral("Failed to load"));
    view.setEmptyText(QStringLiteral("Nothing"));
    view.setEmptyAction(QStringLiteral("Refresh"));
    view.setState(Phase::error);
    ASSERT_NE(view.retryButton(), nullptr);
    // The spy watches the view and not the button, so it goes on counting after the error body is
    // deleted.
    QSignalSpy retries(&view, &LoadStateView::retryClicked);
    QTest::mouseClick(view.retryButton(), Qt::LeftButton);
    view.setState(Phase::empty);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.retryButton(), nullptr) << "the error view is let go";
    auto* action = view.findChild<QPushButton*>(QStringLiteral("cardEmptyAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(view.findChild<PlainLabel*>(QStringLiteral("cardEmpty"))->text(), QStringLiteral("Nothing"));
    QTest::mouseClick(action, Qt::LeftButton);
    // One click on Retry and one on the empty view's action: both arrive as retryClicked, so a
    // screen needs a single connection.
    EXPECT_EQ(retries.count(), 2) << "Retry and the empty view's action both ask again";
}

TEST(LoadStateView, ANewContentTakesTheOldOnesPlace)
{
    // The QPointer shows when the old content is deleted: it turns null once the deferred deletion
    // has run.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    LoadStateView view(QStringLiteral("things"), first);
    view.resize(300, 300);
    view.show();
    view.setState(Phase::content);
    auto* second = new QLabel(QStringLiteral("second"));
    // The view disposes of the content it replaces, so the caller must not use the old widget
    // afterwards. The new one is visible at once because the view is already in the content phase.
    view.setContent(second);
    EXPECT_EQ(view.content(), second);
    EXPECT_TRUE(second->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

}  // namespace
}  // namespace veskar
