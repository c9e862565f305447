/*
 * One single-shot timer serves all phases: whatever counts as progress goes through `enter`, which
 * records the phase and restarts the timer with that phase's limit. Phases only move forward until
 * `start` is called again. On time-out, `expire` turns a connect wait into a receive wait or emits
 * `expired`.
 */
#include "net/RequestPhaseTimer.h"

namespace veskar {

RequestPhaseTimer::RequestPhaseTimer(std::chrono::milliseconds connectLimit, std::chrono::milliseconds sendLimit,
    std::chrono::milliseconds receiveLimit, bool bodylessWaitsOn, QObject* parent)
    : QObject(parent), m_connect(connectLimit), m_send(sendLimit), m_receive(receiveLimit),
      m_bodylessWaitsOn(bodylessWaitsOn)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RequestPhaseTimer::expire);
}

void RequestPhaseTimer::start()
{
    enter(Phase::connecting);
}

void RequestPhaseTimer::stop()
{
    m_timer.stop();
}

void RequestPhaseTimer::requestSent(bool complete)
{
    m_requestStarted = true;
    if (complete) {
        // A repeated report of completion must not restart the receive silence.
        if (m_phase != Phase::receiving) {
            enter(Phase::receiving);
        }
    } else if (m_phase != Phase::receiving) {
        // Every piece that goes out starts the silence anew: a large upload on a slow line is
        // not a stalled one.
        enter(Phase::sending);
    }
}

void RequestPhaseTimer::encrypted()
{
    if (m_phase == Phase::connecting) {
        enter(Phase::sending);
    }
}

void RequestPhaseTimer::replyProgress()
{
    m_requestStarted = true;
    enter(Phase::receiving);
}

void RequestPhaseTimer::expire()
{
    if (m_phase == Phase::connecting && m_bodylessWaitsOn && !m_requestStarted) {
        // With limits of 10 s to connect and 30 s to receive, total silence is thus reported after
        // 40 s, as `receiving`.
        m_requestStarted = true;
        enter(Phase::receiving);
        return;
    }
    emit expired(m_phase);
}

void RequestPhaseTimer::enter(Phase phase)
{
    m_phase = phase;
    const auto ms = limit(phase);
    if (ms.count() > 0) {
        m_timer.start(ms);
    } else {
        // Otherwise the previous phase's countdown would run on and expire under the new phase.
        m_timer.stop();
    }
}

std::chrono::milliseconds RequestPhaseTimer::limit(Phase phase) const
{
    return phase == Phase::connecting ? m_connect : phase == Phase::sending ? m_send : m_receive;
}

}  // namespace veskar
