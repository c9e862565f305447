/*
 * Stores the entitlement it is given, then signals, even if nothing changed.
 */
#include "panel/SubscriptionStatusNotifier.h"

namespace veskar {

void SubscriptionStatusNotifier::set(const SubscriptionStatus& status)
{
    m_value = status;
    emit changed();
}

}  // namespace veskar
