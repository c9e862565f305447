/*
 * Queues toast timers by due time and runs them on the caller's thread when a test advances the
 * clock.
 */
#pragma once

#include "widgets/ToastTimers.h"

#include <QPointer>

#include <map>
#include <utility>

namespace veskar {

/// Toast timers on a clock only the test moves.
class FakeToastTimers final : public ToastTimers {
public:
    void start(std::chrono::milliseconds delay, QObject* owner, std::function<void()> fire) override
    {
        // The running number makes keys unique, so timers due at the same moment fire in the order
        // they were started.
        m_timers.emplace(std::make_pair(m_now + delay.count(), m_next++), Timer{owner, std::move(fire)});
    }
    void advance(std::chrono::milliseconds by)
    {
        const qint64 target = m_now + by.count();
        while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
            auto first = m_timers.begin();
            // The clock stands at the due time while a callback runs. In advance(100), a timer
            // firing at 30 can start one of 50, which fires at 80 in the same call.
            m_now = first->first.first;
            Timer timer = std::move(first->second);
            // Removed before firing, since the callback may add timers to the map.
            m_timers.erase(first);
            // The pointer turns null when the owner is destroyed, and the callback is then
            // dropped.
            if (timer.owner)
                timer.fire();
        }
        m_now = target;
    }

private:
    struct Timer {
        QPointer<QObject> owner;
        std::function<void()> fire;
    };
    qint64 m_now = 0;
    quint64 m_next = 0;
    std::map<std::pair<qint64, quint64>, Timer> m_timers;
};

}  // namespace veskar
