/*
 * Answers the home page from the flow, the account synchronisation and the user data. The
 * synchronisation is asked for through m_sync at each use and not kept, so a call made after a
 * sign-in reaches the new object.
 */
#include "app/FlowHomeAccount.h"

#include "panel/AppFlowController.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "panel/UserInfoNotifier.h"

namespace veskar {

// The sync function must not be empty, since calling an empty std::function throws.
FlowHomeAccount::FlowHomeAccount(AppFlowController& flow, CurrentSync sync, UserInfoNotifier& userInfo)
    : m_flow(flow), m_sync(std::move(sync)), m_userInfo(userInfo)
{ }

AuthEntryReason FlowHomeAccount::entryReason() const
{
    const std::optional<AppFlowState>& state = m_flow.state();
    if (state) {
        if (const auto* signedIn = std::get_if<AppAuthenticated>(&*state))
            return signedIn->reason;
    }
    // Covers both no state yet and any state other than AppAuthenticated.
    return AuthEntryReason::resume;
}

QCoro::Task<SubscriptionBootstrapStatus> FlowHomeAccount::bootstrapSubscription(bool resumed, bool interactive)
{
    return m_sync().bootstrapSubscription(resumed, interactive);
}

std::optional<QString> FlowHomeAccount::subscriptionErrorMessage() const
{
    return textOf(m_sync().value().errorMessage);
}

QCoro::Task<void> FlowHomeAccount::refreshUserInfo()
{
    return m_userInfo.fetchUserInfo(true);
}

QCoro::Task<void> FlowHomeAccount::retrySubscription()
{
    return m_sync().retry(true);
}

}  // namespace veskar
