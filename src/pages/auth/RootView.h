#pragma once

#include "pages/auth/AuthScreen.h"
#include "widgets/SplashStatus.h"

#include <QString>

#include <optional>

namespace veskar {

/// What the first synchronisation after an interactive sign-in is doing.
enum class FirstSyncPhase { fetching, applying, failed };

/// The first-synchronisation card's state.
struct FirstSyncView {
    FirstSyncPhase phase = FirstSyncPhase::fetching;
    std::optional<QString> errorMessage;
    bool operator==(const FirstSyncView&) const = default;
};

/// Everything the root shell shows at one moment: the content (start-up screen, signed-out
/// screens or home page) and the layers above it.
struct RootView {
    enum class Content { splash, auth, home };
    Content content = Content::splash;
    /// The start-up screen's lines, error and whether Retry is offered.
    SplashStatus splash;
    AuthScreen authScreen = AuthScreen::login;
    std::optional<QString> authMessage;
    /// A sign-in or sign-out is running: the busy layer covers everything.
    bool busy = false;
    /// The first-synchronisation card, while it is shown.
    std::optional<FirstSyncView> firstSync;
};

}  // namespace veskar
