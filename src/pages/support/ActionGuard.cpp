/*
 * Refuses starts closer than the gap: at 2000 ms, 1999 is refused, 2000 accepted.
 */
#include "pages/support/ActionGuard.h"

namespace veskar {

bool ActionGuard::tryStart(const QDateTime& now)
{
    if (m_last && m_last->msecsTo(now) < m_gap.count()) {
        return false;
    }
    m_last = now;
    return true;
}

}  // namespace veskar
