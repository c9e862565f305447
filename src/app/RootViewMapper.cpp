/*
 * Computes the root view afresh from the flow snapshot and the synchronisation state, keeping
 * nothing between calls. An error in the snapshot wins over its value, and a missing value counts
 * as still starting. Otherwise the alternative held by the value picks splash, auth or home. The
 * synchronisation state matters only on the home branch, where it fills the first-synchronisation
 * card.
 */
#include "app/RootViewMapper.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

AuthScreen RootViewMapper::screenOf(AuthPage page)
{
    switch (page) {
    case AuthPage::registerAccount:
        return AuthScreen::registration;
    case AuthPage::resetPassword:
        return AuthScreen::resetPassword;
    case AuthPage::login:
        break;
    }
    return AuthScreen::login;
}

RootView RootViewMapper::map(const AppFlowSnapshot& flow, const SubscriptionUpdateState& sync,
    const AppLocalizations& texts)
{
    RootView view;
    if (flow.error) {
        // An error escaped the start-up run: it is shown with Retry, whatever was shown before.
        view.content = RootView::Content::splash;
        view.splash = SplashStatus({texts.initializationFailed(), *flow.error}, true,
            QStringLiteral("error: ") + *flow.error, true);
        // Leaves before `busy` is set below, so the view keeps its default there whatever isBusy()
        // would say.
        return view;
    }
    if (!flow.value) {
        view.content = RootView::Content::splash;
        view.splash = SplashStatus({texts.bootInitializing()}, false, {}, false);
        return view;
    }
    if (const auto* booting = std::get_if<AppBootstrapping>(&*flow.value)) {
        view.content = RootView::Content::splash;
        // The presence of a message alone decides failure and sets both flags; details without a
        // message are handed on but leave the flags false.
        const bool failed = booting->errorMessage.has_value();
        view.splash = SplashStatus(booting->lines, failed, booting->errorDetails.value_or(QString()), failed);
    } else if (const auto* signedOut = std::get_if<AppUnauthenticated>(&*flow.value)) {
        view.content = RootView::Content::auth;
        view.authScreen = screenOf(signedOut->page);
        view.authMessage = signedOut->message;
    } else if (const auto* signedIn = std::get_if<AppAuthenticated>(&*flow.value)) {
        view.content = RootView::Content::home;
        // The card belongs to an interactive sign-in, until its first synchronisation is done.
        if (signedIn->reason == AuthEntryReason::interactive && !sync.initialSyncCompleted) {
            FirstSyncView card;
            switch (sync.phase) {
            case SubscriptionUpdatePhase::failed:
                card.phase = FirstSyncPhase::failed;
                card.errorMessage = textOf(sync.errorMessage);
                break;
            case SubscriptionUpdatePhase::applying:
                card.phase = FirstSyncPhase::applying;
                break;
            // Idle while the first synchronisation is still outstanding is shown as fetching, so
            // the card does not wait for the download to begin.
            case SubscriptionUpdatePhase::idle:
            case SubscriptionUpdatePhase::downloading:
                card.phase = FirstSyncPhase::fetching;
                break;
            }
            view.firstSync = card;
        }
    }
    view.busy = flow.isBusy();
    return view;
}

}  // namespace veskar
