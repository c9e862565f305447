/*
 * Keeps one due time that all copies share, so each call's time-out shrinks by what earlier calls
 * used. A pause notes the time left when it starts. Its end sets a new due time that gives this
 * amount back.
 */
#include "platform/linux/SecretServiceDeadline.h"

#include "platform/Clock.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace veskar::secretservice {

struct SecretServiceDeadline::Time {
    const Clock& clock;
    qint64 allowanceMs;
    qint64 dueMs;

    // Never more than the whole allowance: a clock set back must not stretch the wait.
    qint64 leftMs() const { return std::min(dueMs - clock.nowMs(), allowanceMs); }
};

SecretServiceDeadline::SecretServiceDeadline(const Clock& clock, std::chrono::milliseconds allowance)
    : m_time(std::make_shared<Time>(Time{clock, allowance.count(), clock.nowMs() + allowance.count()}))
{ }

int SecretServiceDeadline::callTimeoutMs() const
{
    const qint64 left = m_time->leftMs();
    if (left <= 0) {
        throw std::runtime_error("the store gave no answer in time");
    }
    // The time-out is an int, so a longer remainder is cut to INT_MAX.
    return int(std::min<qint64>(left, INT_MAX));
}

SecretServiceDeadline::Pause SecretServiceDeadline::pause() const
{
    return Pause(m_time);
}

SecretServiceDeadline::Pause::Pause(std::shared_ptr<Time> time)
    : m_time(std::move(time)), m_leftMs(std::max<qint64>(m_time->leftMs(), 0))
{ }

SecretServiceDeadline::Pause::~Pause()
{
    // With 3000 ms left at the start, a pause of 20000 ms ends with the due time 3000 ms ahead
    // again.
    m_time->dueMs = m_time->clock.nowMs() + m_leftMs;
}

}  // namespace veskar::secretservice
