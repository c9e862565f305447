/*
 * Keeps at most one scheduler timer per tag, replacing it on each new call and forgetting it once
 * it fires or is cancelled.
 */
#include "control/Debouncer.h"

namespace veskar {

Debouncer::Debouncer(Scheduler& scheduler) : m_scheduler(scheduler)
{ }

Debouncer::~Debouncer()
{
    for (const auto& [tag, id] : m_pending) {
        m_scheduler.cancel(id);
    }
}

void Debouncer::call(DebounceTag tag, std::function<void()> work, std::chrono::milliseconds delay)
{
    cancel(tag);
    m_pending[tag] = m_scheduler.start(delay, [this, tag, work = std::move(work)] {
        // Erasing the entry before the work runs lets the work call the same tag again without
        // losing the new timer's id.
        m_pending.erase(tag);
        work();
    });
}

void Debouncer::cancel(DebounceTag tag)
{
    const auto it = m_pending.find(tag);
    if (it == m_pending.end()) {
        return;
    }
    m_scheduler.cancel(it->second);
    m_pending.erase(it);
}

bool Debouncer::isPending(DebounceTag tag) const
{
    return m_pending.contains(tag);
}

}  // namespace veskar
