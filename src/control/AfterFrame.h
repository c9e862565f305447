#pragma once

#include <functional>

namespace veskar {

/// Where a step that changes what a screen shows waits for the next frame the window draws:
/// while drawing is paused (the window hidden or left alone) such steps wait with it, so a
/// live list costs nothing that nobody sees.
class AfterFrame {
public:
    virtual ~AfterFrame() = default;
    /// Runs `step` once on the event loop after the next drawn frame.
    virtual void post(std::function<void()> step) = 0;
};

}  // namespace veskar
