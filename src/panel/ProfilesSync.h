#pragma once

#include "control/Watchable.h"
#include "panel/SubscriptionStatus.h"

namespace veskar {

/// The account's subscription synchronisation as the profile cards see it: a read-only copy the
/// application keeps in step with the synchronisation, so the cards watch it like any other
/// slice without holding the synchronisation itself.
class ProfilesSync : public Watchable {
    Q_OBJECT
public:
    using Watchable::Watchable;

    const SubscriptionUpdateState& value() const { return m_state; }
    void set(const SubscriptionUpdateState& state);

private:
    SubscriptionUpdateState m_state;
};

}  // namespace veskar
