#pragma once

#include <QtGlobal>

#include <chrono>
#include <memory>

namespace veskar {
class Clock;
}

namespace veskar::secretservice {

/// The time one store operation (a read, a write, a removal) has, on `clock`: each D-Bus call
/// waits only for what is left of it, so all of them together never take longer. The time from
/// asking the service to show a prompt until the user's answer does not count: the user takes
/// it, under the prompt's own allowance. Copies share the time left.
class SecretServiceDeadline {
public:
    SecretServiceDeadline(const Clock& clock, std::chrono::milliseconds allowance);

    /// What is left, as the next call's time-out in milliseconds; throws std::runtime_error when
    /// nothing is.
    int callTimeoutMs() const;

    class Pause;
    /// Stops the time until the object returned goes.
    Pause pause() const;

private:
    struct Time;
    std::shared_ptr<Time> m_time;
};

class SecretServiceDeadline::Pause {
public:
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

private:
    friend class SecretServiceDeadline;
    explicit Pause(std::shared_ptr<Time> time);

    std::shared_ptr<Time> m_time;
    qint64 m_leftMs;
};

}  // namespace veskar::secretservice
