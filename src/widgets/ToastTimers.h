#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace veskar {

/// Where toasts get their one-shot timers, so tests move time themselves instead of waiting.
class ToastTimers {
public:
    virtual ~ToastTimers() = default;
    /// Calls `fire` once after `delay`, unless `owner` is gone by then.
    virtual void start(std::chrono::milliseconds delay, QObject* owner, std::function<void()> fire) = 0;

    /// Qt's timers on the event loop.
    static ToastTimers& qt();
};

}  // namespace veskar
