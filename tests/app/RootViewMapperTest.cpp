/*
 * Checks how RootViewMapper::map() turns an app flow snapshot, a subscription sync state and the
 * texts into what the root window shows: splash, sign-in or home, with or without a busy layer and
 * a first synchronisation card. The mapping is called directly, with no running application behind
 * it. Two small builders make the inputs, and the tests compare the fields of the returned view,
 * mostly over tables whose row names show up in a failure.
 */
#include "app/RootViewMapper.h"
#include "widgets/TestSupport.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The defaults describe a first synchronisation that has neither finished nor reported an error
// text, so syncIn(P::failed) is a failure without a message.
SubscriptionUpdateState syncIn(SubscriptionUpdatePhase phase, bool done = false, std::optional<QString> error = {})
{
    SubscriptionUpdateState state;
    state.phase = phase;
    state.initialSyncCompleted = done;
    state.errorMessage = std::move(error);
    return state;
}

// Value, loading and error are set independently, so a row can combine them, such as a signed-in
// value together with an error. An empty value stands for a flow that has no state yet.
AppFlowSnapshot flowOf(std::optional<AppFlowState> value, bool loading = false, std::optional<QString> error = {})
{
    AppFlowSnapshot snapshot;
    snapshot.value = std::move(value);
    snapshot.loading = loading;
    snapshot.error = std::move(error);
    return snapshot;
}

TEST(RootViewMapperTest, StartUpScreens)
{
    const AppLocalizations& texts = englishTexts();
    const SubscriptionUpdateState idle;
    struct Case {
        const char* name;
        AppFlowSnapshot flow;
        QStringList lines;
        bool failed;
        QString details;
        bool retry;
    };
    // A running start shows its steps with no retry; a failed one keeps the steps, offers a retry
    // and gives the third field, "stage: gateway", as its details, not "boom". An error on the
    // snapshot itself outranks even a signed-in value: the splash appears with the error text as
    // its second line and "error: bad state" as details.
    const Case cases[] = {
        {"first moment", flowOf(std::nullopt, true), {QStringLiteral("Initializing...")}, false, {}, false},
        {"in progress", flowOf(AppBootstrapping{{QStringLiteral("Syncing time")}, {}, {}}),
            {QStringLiteral("Syncing time")}, false, {}, false},
        {"failed",
            flowOf(AppBootstrapping{{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("boom"),
                QStringLiteral("stage: gateway")}),
            {QStringLiteral("a"), QStringLiteral("b")}, true, QStringLiteral("stage: gateway"), true},
        {"escaped error keeps nothing else", flowOf(AppAuthenticated{}, false, QStringLiteral("bad state")),
            {QStringLiteral("Initialization failed"), QStringLiteral("bad state")}, true,
            QStringLiteral("error: bad state"), true},
    };
    for (const Case& c : cases) {
        const RootView view = RootViewMapper::map(c.flow, idle, texts);
        EXPECT_EQ(view.content, RootView::Content::splash) << c.name;
        EXPECT_EQ(view.splash.lines(), c.lines) << c.name;
        EXPECT_EQ(view.splash.failed(), c.failed) << c.name;
        EXPECT_EQ(view.splash.error(), c.details) << c.name;
        EXPECT_EQ(view.splash.canRetry(), c.retry) << c.name;
        // The first row is loading and still not busy: the splash shows progress itself and takes
        // no busy layer.
        EXPECT_FALSE(view.busy) << c.name;
        EXPECT_FALSE(view.firstSync) << c.name;
    }
}

// The page held in the signed-out state picks the screen, and the message must arrive unchanged on
// all three.
TEST(RootViewMapperTest, SignedOutScreensCarryThePageAndMessage)
{
    struct Case {
        AuthPage page;
        AuthScreen screen;
    };
    for (const Case c :
        {Case{AuthPage::login, AuthScreen::login}, Case{AuthPage::registerAccount, AuthScreen::registration},
            Case{AuthPage::resetPassword, AuthScreen::resetPassword}}) {
        const RootView view =
            RootViewMapper::map(flowOf(AppUnauthenticated{c.page, QStringLiteral("Signed out")}), {}, englishTexts());
        EXPECT_EQ(view.content, RootView::Content::auth);
        EXPECT_EQ(view.authScreen, c.screen);
        EXPECT_EQ(view.authMessage, QStringLiteral("Signed out"));
    }
}

// The card needs both an interactive sign-in and a first synchronisation that has not completed.
// Completion outranks the phase, so a failure after the first success brings no card back. Idle
// before completion already counts as fetching, so the card is there before the download begins.
TEST(RootViewMapperTest, TheFirstSynchronisationCardFollowsAnInteractiveSignIn)
{
    using P = SubscriptionUpdatePhase;
    struct Case {
        const char* name;
        AuthEntryReason reason;
        SubscriptionUpdateState sync;
        std::optional<FirstSyncView> card;
    };
    const Case cases[] = {
        {"resumed: never", AuthEntryReason::resume, syncIn(P::downloading), std::nullopt},
        {"interactive, idle", AuthEntryReason::interactive, syncIn(P::idle),
            FirstSyncView{FirstSyncPhase::fetching, std::nullopt}},
        {"interactive, downloading", AuthEntryReason::interactive, syncIn(P::downloading),
            FirstSyncView{FirstSyncPhase::fetching, std::nullopt}},
        {"interactive, applying", AuthEntryReason::interactive, syncIn(P::applying),
            FirstSyncView{FirstSyncPhase::applying, std::nullopt}},
        {"interactive, failed with text", AuthEntryReason::interactive,
            syncIn(P::failed, false, QStringLiteral("HTTP 403")),
            FirstSyncView{FirstSyncPhase::failed, QStringLiteral("HTTP 403")}},
        {"interactive, failed without text", AuthEntryReason::interactive, syncIn(P::failed),
            FirstSyncView{FirstSyncPhase::failed, std::nullopt}},
        {"interactive, done", AuthEntryReason::interactive, syncIn(P::idle, true), std::nullopt},
        {"interactive, a later failure after the first success", AuthEntryReason::interactive,
            syncIn(P::failed, true, QStringLiteral("later")), std::nullopt},
    };
    for (const Case& c : cases) {
        const RootView view = RootViewMapper::map(flowOf(AppAuthenticated{c.reason}), c.sync, englishTexts());
        EXPECT_EQ(view.content, RootView::Content::home) << c.name;
        // Compares whole optionals: an empty one means no card, otherwise phase and error text
        // must both match.
        EXPECT_EQ(view.firstSync, c.card) << c.name;
    }
}

// Loading over a signed-in or signed-out value only adds the busy layer, and the value still
// decides the content. This differs from loading without a value, which gives the splash.
TEST(RootViewMapperTest, ABusySignInOrSignOutKeepsWhatWasShownUnderTheBusyLayer)
{
    const RootView signingIn = RootViewMapper::map(flowOf(AppUnauthenticated{}, true), {}, englishTexts());
    EXPECT_EQ(signingIn.content, RootView::Content::auth);
    EXPECT_TRUE(signingIn.busy);
    const RootView signingOut =
        RootViewMapper::map(flowOf(AppAuthenticated{AuthEntryReason::resume}, true), {}, englishTexts());
    EXPECT_EQ(signingOut.content, RootView::Content::home);
    EXPECT_TRUE(signingOut.busy);
    // The counterpart without loading, showing that busy comes from that flag and not from being
    // signed in.
    const RootView idle = RootViewMapper::map(flowOf(AppAuthenticated{}), {}, englishTexts());
    EXPECT_FALSE(idle.busy);
}

}  // namespace
}  // namespace veskar
