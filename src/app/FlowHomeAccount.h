#pragma once

#include "pages/home/HomeAccount.h"

#include <functional>

namespace veskar {

class AppFlowController;
class SubscriptionUpdateNotifier;
class UserInfoNotifier;

/// The home page's view of the account: the flow's sign-in reason, the synchronisation of the
/// moment (a new one after every sign-in and sign-out) and the user's data.
class FlowHomeAccount final : public HomeAccount {
public:
    using CurrentSync = std::function<SubscriptionUpdateNotifier&()>;

    FlowHomeAccount(AppFlowController& flow, CurrentSync sync, UserInfoNotifier& userInfo);

    AuthEntryReason entryReason() const override;
    QCoro::Task<SubscriptionBootstrapStatus> bootstrapSubscription(bool resumed, bool interactive) override;
    std::optional<QString> subscriptionErrorMessage() const override;
    QCoro::Task<void> refreshUserInfo() override;
    QCoro::Task<void> retrySubscription() override;

private:
    AppFlowController& m_flow;
    CurrentSync m_sync;
    UserInfoNotifier& m_userInfo;
};

}  // namespace veskar
