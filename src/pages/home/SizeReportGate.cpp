/*
 * Limits how often something may happen by comparing clock readings with the last time it was let
 * through.
 */
#include "pages/home/SizeReportGate.h"

#include "platform/Clock.h"

namespace veskar {

SizeReportGate::SizeReportGate(const Clock& clock, std::chrono::milliseconds interval)
    : m_clock(clock), m_interval(interval)
{ }

bool SizeReportGate::pass()
{
    const qint64 now = m_clock.nowMs();
    // With an interval of 100, asking at 0, 60 and 100 ms gives false, false and true; a refusal
    // does not restart the wait.
    if (!m_last)
        m_last = now;
    if (now - *m_last < m_interval.count())
        return false;
    m_last = now;
    return true;
}

std::chrono::milliseconds SizeReportGate::remaining() const
{
    if (!m_last)
        return m_interval;
    const qint64 left = m_interval.count() - (m_clock.nowMs() - *m_last);
    return std::chrono::milliseconds(qMax<qint64>(0, left));
}

}  // namespace veskar
