#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace veskar {

/// The time-outs of one exchange, a phase at a time: connecting until the connection is up or
/// the request starts to go out, sending while it goes out (the limit is the longest silence),
/// then receiving (the longest silence while the answer is awaited and read). A limit of 0 does
/// not run out.
class RequestPhaseTimer : public QObject {
    Q_OBJECT
public:
    enum class Phase { connecting, sending, receiving };

    /// `bodylessWaitsOn`: the connect limit running out before any sign of the request going
    /// out does not end the exchange; see `expire`.
    RequestPhaseTimer(std::chrono::milliseconds connectLimit, std::chrono::milliseconds sendLimit,
        std::chrono::milliseconds receiveLimit, bool bodylessWaitsOn, QObject* parent = nullptr);

    /// Starts the connect phase.
    void start();
    void stop();
    /// Part of the request has gone out; `complete`: all of it.
    void requestSent(bool complete);
    /// The TLS handshake is done.
    void encrypted();
    /// The reply has begun.
    void replyProgress();
    /// The phase's time is up (the timer calls this itself). Without a body the stack may give
    /// no sign that the connection is up or the request went out, so the connect time-out cannot
    /// tell a slow peer from a dead one: with `bodylessWaitsOn` the wait goes on as a receive
    /// wait, counted as possibly having reached the server.
    void expire();

    Phase phase() const { return m_phase; }
    /// Whether the request may have started to go out.
    bool requestStarted() const { return m_requestStarted; }
    /// The limit of the phase.
    std::chrono::milliseconds limit(Phase phase) const;

signals:
    /// The phase ran out.
    void expired(RequestPhaseTimer::Phase phase);

private:
    void enter(Phase phase);

    std::chrono::milliseconds m_connect;
    std::chrono::milliseconds m_send;
    std::chrono::milliseconds m_receive;
    bool m_bodylessWaitsOn;
    Phase m_phase = Phase::connecting;
    bool m_requestStarted = false;
    QTimer m_timer;
};

}  // namespace veskar
