#pragma once

#include "control/Scheduler.h"

#include <QObject>

#include <chrono>

namespace veskar {

/// The wait of an e-mail code's send button after a code was sent: it counts the seconds
/// down from 60 to 0, one step a second, and is done one step after reaching 0 (61 seconds
/// in all). Its owner going away ends it.
class CodeCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kStartSeconds = 60;

    explicit CodeCountdown(Scheduler& scheduler, std::chrono::milliseconds step = std::chrono::seconds(1),
        QObject* parent = nullptr);
    ~CodeCountdown() override;

    bool isCounting() const { return m_counting; }
    int secondsLeft() const { return m_secondsLeft; }
    /// Starts from 60; does nothing while counting.
    void start();

signals:
    void changed();

private:
    void step();

    Scheduler& m_scheduler;
    std::chrono::milliseconds m_step;
    Scheduler::TimerId m_timer = 0;
    bool m_counting = false;
    int m_secondsLeft = kStartSeconds;
};

}  // namespace veskar
