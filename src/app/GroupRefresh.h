#pragma once

#include "control/Scheduler.h"

#include <chrono>
#include <functional>

namespace veskar {

/// The root's periodic reload of the proxy groups: every period, while the proxy runs and the
/// window is being drawn, it asks for a reload (which the controller debounces). While drawing
/// is paused nobody sees the groups, so no reload is asked for.
class GroupRefresh {
public:
    struct Hooks {
        /// Whether the proxy runs now.
        std::function<bool()> running;
        /// Whether the window is being drawn now.
        std::function<bool()> drawing;
        /// Asks for the reload.
        std::function<void()> reload;
    };

    GroupRefresh(Scheduler& scheduler, Hooks hooks, std::chrono::milliseconds period = std::chrono::seconds(20));
    ~GroupRefresh();
    GroupRefresh(const GroupRefresh&) = delete;
    GroupRefresh& operator=(const GroupRefresh&) = delete;

private:
    void arm();

    Scheduler& m_scheduler;
    Hooks m_hooks;
    std::chrono::milliseconds m_period;
    Scheduler::TimerId m_timer = 0;
};

}  // namespace veskar
