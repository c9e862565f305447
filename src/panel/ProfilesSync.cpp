/*
 * Stores a state, then signals on every call, even for an equal one.
 */
#include "panel/ProfilesSync.h"

namespace veskar {

void ProfilesSync::set(const SubscriptionUpdateState& state)
{
    m_state = state;
    emit changed();
}

}  // namespace veskar
