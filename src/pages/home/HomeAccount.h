#pragma once

#include "panel/AppFlowState.h"
#include "panel/SubscriptionStatus.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// What the home page needs of the account: how the sign-in came about, the managed
/// subscription's first synchronisation and the refresh after a payment. The application
/// wires in the account flow and notifiers; tests give a fake.
class HomeAccount {
public:
    virtual ~HomeAccount() = default;
    /// How the signed-in state was reached; `resume` while nobody is signed in.
    virtual AuthEntryReason entryReason() const = 0;
    /// The synchronisation of the managed subscription that a new home page starts.
    virtual QCoro::Task<SubscriptionBootstrapStatus> bootstrapSubscription(bool resumed, bool interactive) = 0;
    /// The synchronisation's error message, if any.
    virtual std::optional<QString> subscriptionErrorMessage() const = 0;
    /// A forced fetch of the user's data.
    virtual QCoro::Task<void> refreshUserInfo() = 0;
    /// The synchronisation again, from a fresh fetch of the subscription.
    virtual QCoro::Task<void> retrySubscription() = 0;
};

}  // namespace veskar
