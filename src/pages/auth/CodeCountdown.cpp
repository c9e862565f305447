/*
 * Counts seconds down with one-shot timers, each step starting the next until the count has run
 * out. Listeners read the new state when changed() arrives, as it is emitted last.
 */
#include "pages/auth/CodeCountdown.h"

namespace veskar {

CodeCountdown::CodeCountdown(Scheduler& scheduler, std::chrono::milliseconds step, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_step(step)
{ }

CodeCountdown::~CodeCountdown()
{
    // The pending callback captures this, so it must not outlive the object.
    if (m_timer != 0)
        m_scheduler.cancel(m_timer);
}

void CodeCountdown::start()
{
    if (m_counting)
        return;
    m_counting = true;
    m_secondsLeft = kStartSeconds;
    m_timer = m_scheduler.start(m_step, [this] { step(); });
    emit changed();
}

void CodeCountdown::step()
{
    m_timer = 0;
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        m_timer = m_scheduler.start(m_step, [this] { step(); });
    } else {
        m_counting = false;
    }
    emit changed();
}

}  // namespace veskar
