/*
 * Each open window is a scheduler timer kept under its key until it fires.
 */
#include "control/Throttler.h"

namespace veskar {

Throttler::Throttler(Scheduler& scheduler) : m_scheduler(scheduler)
{ }

Throttler::~Throttler()
{
    for (const auto& [key, id] : m_open) {
        m_scheduler.cancel(id);
    }
}

bool Throttler::call(const QString& key, std::function<void()> work, std::chrono::milliseconds window)
{
    if (m_open.contains(key)) {
        return true;
    }
    m_open[key] = m_scheduler.start(window, [this, key, work = std::move(work)] {
        // Erased first, so the work itself can open a new window for this key.
        m_open.erase(key);
        work();
    });
    return false;
}

}  // namespace veskar
