#pragma once

#include "pages/auth/RootView.h"
#include "panel/AppFlowState.h"
#include "panel/SubscriptionStatus.h"

namespace veskar {

class AppLocalizations;

/// What the root shell shows for the application flow and the managed synchronisation: the
/// start-up screen (its lines, error and Retry), the signed-out screen, or the home page, with
/// the first-synchronisation card after an interactive sign-in and the busy layer while a
/// sign-in or sign-out runs.
class RootViewMapper {
public:
    static RootView map(const AppFlowSnapshot& flow, const SubscriptionUpdateState& sync,
        const AppLocalizations& texts);
    static AuthScreen screenOf(AuthPage page);
};

}  // namespace veskar
