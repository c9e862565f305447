/*
 * Keeps a chain of timers going: each tick checks the hooks, then arms the next.
 */
#include "app/GroupRefresh.h"

namespace veskar {

GroupRefresh::GroupRefresh(Scheduler& scheduler, Hooks hooks, std::chrono::milliseconds period)
    : m_scheduler(scheduler), m_hooks(std::move(hooks)), m_period(period)
{
    arm();
}

GroupRefresh::~GroupRefresh()
{
    if (m_timer != 0)
        m_scheduler.cancel(m_timer);
}

void GroupRefresh::arm()
{
    m_timer = m_scheduler.start(m_period, [this] {
        // This timer has fired, so the destructor must not cancel its id.
        m_timer = 0;
        if (m_hooks.running() && m_hooks.drawing())
            m_hooks.reload();
        arm();
    });
}

}  // namespace veskar
