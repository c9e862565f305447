/*
 * Runs one single-shot timer over the connecting, sending and receiving phases of a request,
 * restarted with the limit of each phase as it is entered. start() begins with connecting, the
 * progress reports move the phase on, and stop() ends the watch. A limit that runs out is emitted
 * as expired, with the error kind and text of the phase.
 */
#include "panel/RequestPhaseTimer.h"

namespace veskar {

RequestPhaseTimer::RequestPhaseTimer(std::chrono::milliseconds connectLimit, std::chrono::milliseconds sendLimit,
    std::chrono::milliseconds receiveLimit, bool hasBody, QObject* parent)
    : QObject(parent), m_connect(connectLimit), m_send(sendLimit), m_receive(receiveLimit), m_hasBody(hasBody)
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
        // Once receiving, the limit already runs; entering again here would extend it.
        if (m_phase != Phase::receiving) {
            enter(Phase::receiving);
        }
    } else if (m_phase == Phase::connecting) {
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
    // Each report restarts the receive limit, so it bounds the silence between reports, not the
    // whole reply.
    enter(Phase::receiving);
}

void RequestPhaseTimer::expire()
{
    // Without a body or any sign of progress, the request gets one receive limit more: with limits
    // of 15000 and 20000 ms, silence ends as a receive timeout after 35000 ms.
    if (m_phase == Phase::connecting && !m_hasBody && !m_requestStarted) {
        m_requestStarted = true;
        enter(Phase::receiving);
        return;
    }
    const HttpErrorKind kind = m_phase == Phase::connecting ? HttpErrorKind::connectionTimeout
        : m_phase == Phase::sending                         ? HttpErrorKind::sendTimeout
                                                            : HttpErrorKind::receiveTimeout;
    emit expired(kind, timeoutText(kind, limit(m_phase)));
}

void RequestPhaseTimer::enter(Phase phase)
{
    m_phase = phase;
    const auto ms = limit(phase);
    // Zero or less means no limit; stopping keeps the previous phase's limit from firing in this
    // one.
    if (ms.count() > 0) {
        m_timer.start(ms);
    } else {
        m_timer.stop();
    }
}

std::chrono::milliseconds RequestPhaseTimer::limit(Phase phase) const
{
    return phase == Phase::connecting ? m_connect : phase == Phase::sending ? m_send : m_receive;
}

QString timeoutText(HttpErrorKind kind, std::chrono::milliseconds limit)
{
    const QString ms = QString::number(limit.count());
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("The connection took longer than %1 ms.").arg(ms);
    case HttpErrorKind::sendTimeout:
        return QStringLiteral("Sending the request took longer than %1 ms.").arg(ms);
    default:
        return QStringLiteral("The reply did not arrive within %1 ms.").arg(ms);
    }
}

}  // namespace veskar
