#pragma once

#include "panel/SubscriptionUpdateNotifier.h"

#include <QObject>
#include <QPointer>

namespace veskar {

/// Holds the one managed synchronisation. A sign-in or sign-out discards it, so the next use
/// starts a fresh one in its initial state; the old one stops writing at once.
class SubscriptionUpdateProvider : public QObject {
    Q_OBJECT
public:
    SubscriptionUpdateProvider(SubscriptionUpdateNotifier::Services services, SubscriptionUpdateSettings settings = {},
        QObject* parent = nullptr);
    ~SubscriptionUpdateProvider() override;

    /// The current synchronisation, created on first use.
    SubscriptionUpdateNotifier& get();
    void invalidate();
    /// The addresses the account's managed profile is known under: the current
    /// synchronisation's known and last synchronised address and the subscription's own.
    QStringList managedSubscriptionUrls() const;

signals:
    /// A fresh synchronisation replaced the discarded one (its state is the initial one).
    void replaced();

private:
    SubscriptionUpdateNotifier::Services m_services;
    SubscriptionUpdateSettings m_settings;
    QPointer<SubscriptionUpdateNotifier> m_current;
};

}  // namespace veskar
