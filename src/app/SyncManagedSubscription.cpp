/*
 * Asks for the current synchronisation on every call instead of keeping a reference, since the
 * object behind it is replaced.
 */
#include "app/SyncManagedSubscription.h"

#include "model/FailureText.h"
#include "panel/SubscriptionUpdateNotifier.h"

namespace veskar {

std::optional<QString> SyncManagedSubscription::managedSubscribeUrl() const
{
    SubscriptionUpdateNotifier& sync = m_sync();
    if (sync.knownSubscribeUrl())
        return sync.knownSubscribeUrl();
    return sync.lastSynchronisedUrl();
}

QCoro::Task<std::optional<QString>> SyncManagedSubscription::syncManagedSubscription(
    const QString& previousSubscribeUrl)
{
    // Copied before the first suspension: the caller's string may be gone when the coroutine
    // resumes.
    const QString previous = previousSubscribeUrl;
    SubscriptionUpdateNotifier& sync = m_sync();
    try {
        co_await sync.updateManagedProfile(previous);
    } catch (...) {
        // Failures end here as text; an empty optional means success.
        co_return FailureText::of(std::current_exception(), QString());
    }
    co_return std::nullopt;
}

}  // namespace veskar
