#pragma once

#include "control/ManagedSubscription.h"

#include <functional>

namespace veskar {

class SubscriptionUpdateNotifier;

/// The controller's view of the account's managed subscription, through the synchronisation
/// of the moment (a new one after every sign-in and sign-out).
class SyncManagedSubscription final : public ManagedSubscription {
public:
    using CurrentSync = std::function<SubscriptionUpdateNotifier&()>;
    explicit SyncManagedSubscription(CurrentSync sync) : m_sync(std::move(sync)) { }

    std::optional<QString> managedSubscribeUrl() const override;
    QCoro::Task<std::optional<QString>> syncManagedSubscription(const QString& previousSubscribeUrl) override;

private:
    CurrentSync m_sync;
};

}  // namespace veskar
