#pragma once

#include <QTimer>

#include <coroutine>
#include <deque>

namespace veskar {

/// A lock for coroutines on one event loop: `co_await` a named `lock()` awaiter, call
/// `unlock()` when done. Waiters are resumed in order, each from the event loop.
class AsyncMutex {
public:
    struct Awaiter {
        AsyncMutex& mutex;
        bool await_ready() noexcept
        {
            if (!mutex.m_locked) {
                mutex.m_locked = true;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> h) { mutex.m_waiters.push_back(h); }
        void await_resume() const noexcept { }
    };

    Awaiter lock() { return Awaiter{*this}; }
    void unlock()
    {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        // The lock passes straight to the next waiter.
        const auto next = m_waiters.front();
        m_waiters.pop_front();
        QTimer::singleShot(0, [next] { next.resume(); });
    }
    bool isLocked() const { return m_locked; }

private:
    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

}  // namespace veskar
