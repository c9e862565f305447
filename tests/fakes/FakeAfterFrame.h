#pragma once

#include "control/AfterFrame.h"

#include <QList>

#include <functional>

namespace veskar {

/// Frames that only the test draws: posted steps wait until `drawFrame`.
class FakeAfterFrame final : public AfterFrame {
public:
    void post(std::function<void()> step) override { m_steps.append(std::move(step)); }

    /// Runs the steps posted before this frame; steps they post wait for the next one.
    void drawFrame()
    {
        const QList<std::function<void()>> due = std::exchange(m_steps, {});
        for (const auto& step : due) {
            step();
        }
    }
    int waiting() const { return static_cast<int>(m_steps.size()); }

private:
    QList<std::function<void()>> m_steps;
};

}  // namespace veskar
