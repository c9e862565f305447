/*
 * Builds the synchronisation lazily in get() and drops it in invalidate(), after which the next
 * get() builds another from the same stored services and settings. m_current is a guarded pointer
 * that owns nothing: ownership lies with the QObject parent. A reference from get() must therefore
 * not be kept across an invalidate().
 */
#include "panel/SubscriptionUpdateProvider.h"

#include "panel/SubscribeInfoNotifier.h"

namespace veskar {

SubscriptionUpdateProvider::SubscriptionUpdateProvider(SubscriptionUpdateNotifier::Services services,
    SubscriptionUpdateSettings settings, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_settings(settings)
{ }

SubscriptionUpdateProvider::~SubscriptionUpdateProvider()
{
    // Deleted here, while m_services and m_settings still exist; left to the QObject base, it
    // would go only after these members.
    delete m_current.data();
}

SubscriptionUpdateNotifier& SubscriptionUpdateProvider::get()
{
    if (!m_current) {
        m_current = new SubscriptionUpdateNotifier(m_services, m_settings, this);
    }
    return *m_current;
}

void SubscriptionUpdateProvider::invalidate()
{
    if (!m_current) {
        return;
    }
    SubscriptionUpdateNotifier* old = m_current.data();
    // Cleared before dispose(), so a get() reached from inside that call builds a new
    // synchronisation instead of returning the old one.
    m_current.clear();
    old->dispose();
    // Later: the discarding call may come from inside one of its own runs.
    old->deleteLater();
    emit replaced();
}

QStringList SubscriptionUpdateProvider::managedSubscriptionUrls() const
{
    QStringList urls;
    auto add = [&urls](const std::optional<QString>& url) {
        // Compared after normalising, so two spellings with one normal form are listed once; an
        // address without a normal form is skipped.
        if (const auto n = SubscriptionUpdateNotifier::normalise(url); n && !urls.contains(*n)) {
            urls.append(*n);
        }
    };
    if (m_current) {
        add(m_current->knownSubscribeUrl());
        add(m_current->lastSynchronisedUrl());
    }
    if (m_services.subscribeInfo && m_services.subscribeInfo->value()) {
        add(m_services.subscribeInfo->value()->subscribeUrl);
    }
    return urls;
}

}  // namespace veskar
