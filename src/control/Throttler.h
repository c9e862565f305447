#pragma once

#include "control/Scheduler.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>

namespace veskar {

/// Lets one piece of work through per window: the call that opens a window arms its end, and
/// the work of that call runs once when the window closes; calls while it is open are dropped.
class Throttler {
public:
    static constexpr std::chrono::milliseconds kDefaultWindow{600};

    explicit Throttler(Scheduler& scheduler);
    ~Throttler();

    /// True when a window for `key` was open and the call was dropped; false when this call
    /// opened a window.
    bool call(const QString& key, std::function<void()> work, std::chrono::milliseconds window = kDefaultWindow);

private:
    Scheduler& m_scheduler;
    std::map<QString, Scheduler::TimerId> m_open;
};

}  // namespace veskar
