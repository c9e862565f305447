#pragma once

#include "control/Scheduler.h"
#include "fakes/FakeClock.h"

#include <map>

namespace veskar {

/// Timers on a clock that only the test moves: `advance` fires every timer that falls due on
/// the way, in order of due time (then of arming), with the clock set to each one's time.
class FakeScheduler final : public Scheduler {
public:
    const Clock& clock() const override { return m_clock; }
    FakeClock& fakeClock() { return m_clock; }

    TimerId start(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        const TimerId id = m_next++;
        m_timers.emplace(id, Timer{m_clock.nowMs() + delay.count(), std::move(callback)});
        return id;
    }
    void cancel(TimerId id) override { m_timers.erase(id); }
    bool isActive(TimerId id) const override { return m_timers.contains(id); }

    /// Moves the clock forward, firing what falls due.
    void advance(std::chrono::milliseconds by)
    {
        const qint64 target = m_clock.nowMs() + by.count();
        while (true) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due)) {
                    next = it;
                }
            }
            if (next == m_timers.end()) {
                break;
            }
            if (next->second.due > m_clock.nowMs()) {
                m_clock.set(QDateTime::fromMSecsSinceEpoch(next->second.due));
            }
            auto callback = std::move(next->second.callback);
            m_timers.erase(next);
            callback();
        }
        m_clock.set(QDateTime::fromMSecsSinceEpoch(target));
    }

    std::size_t armedCount() const { return m_timers.size(); }

private:
    struct Timer {
        qint64 due;
        std::function<void()> callback;
    };
    FakeClock m_clock;
    std::map<TimerId, Timer> m_timers;
    TimerId m_next = 1;
};

}  // namespace veskar
