#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// The account's managed subscription profile, which only the account layer refreshes: it
/// decides which address is downloaded and which stored profile receives it. The account flow
/// implements it.
class ManagedSubscription {
public:
    virtual ~ManagedSubscription() = default;
    /// The managed subscription's address as the account knows it; nothing when it knows none.
    virtual std::optional<QString> managedSubscribeUrl() const = 0;
    /// Synchronises the managed profile with a forced refresh of the account's subscription.
    /// Gives nothing on success, otherwise the failure's message (empty when it has none).
    virtual QCoro::Task<std::optional<QString>> syncManagedSubscription(const QString& previousSubscribeUrl) = 0;
};

}  // namespace veskar
