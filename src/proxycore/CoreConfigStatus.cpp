/*
 * Keeps the state of configuration applies as an immutable snapshot that is replaced whole, each
 * replacement being followed by changed(). The mark methods copy the current snapshot, alter the
 * copy and hand it to set(). Only markApplying takes a new number from m_sequence; markReady and
 * markFailed stamp the number of that apply on its result. waitForApplied compares these stamps
 * with a number its caller noted, so sequence() has to be read before the apply begins.
 */
#include "proxycore/CoreConfigStatus.h"

#include "platform/Clock.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

// GCC 12 reports copies of an engaged std::optional<QString> as maybe uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace veskar {

namespace {

const std::shared_ptr<const CoreConfigStatus>& initialStatus()
{
    static const auto initial = std::make_shared<const CoreConfigStatus>();
    return initial;
}

}  // namespace

QString toString(CoreConfigPhase phase)
{
    switch (phase) {
    case CoreConfigPhase::idle:
        return QStringLiteral("CoreConfigPhase.idle");
    case CoreConfigPhase::applying:
        return QStringLiteral("CoreConfigPhase.applying");
    case CoreConfigPhase::failed:
        // The return after the switch also gives a text to a value outside the enumeration.
        break;
    }
    return QStringLiteral("CoreConfigPhase.failed");
}

CoreConfigStatusNotifier::CoreConfigStatusNotifier(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_value(initialStatus())
{ }

void CoreConfigStatusNotifier::set(CoreConfigStatus status)
{
    m_value = std::make_shared<const CoreConfigStatus>(std::move(status));
    emit changed();
}

void CoreConfigStatusNotifier::markApplying(const QString& profileId)
{
    CoreConfigStatus s = *m_value;
    s.phase = CoreConfigPhase::applying;
    s.applyingProfileId = profileId;
    s.error.reset();
    s.applySequence = ++m_sequence;
    set(std::move(s));
}

void CoreConfigStatusNotifier::markReady(const QString& profileId)
{
    CoreConfigStatus s = *m_value;
    s.phase = CoreConfigPhase::idle;
    s.ready = true;
    s.lastAppliedProfileId = profileId;
    s.lastReadyTime = m_clock.now();
    s.applyingProfileId.reset();
    s.lastFailedProfileId.reset();
    s.error.reset();
    // An apply begun as number 5 becomes ready as 5. After a reset the copy holds 0, so a late
    // result is later than no waiter's number.
    s.readySequence = s.applySequence;
    set(std::move(s));
}

void CoreConfigStatusNotifier::markFailed(const QString& error, const QString& profileId)
{
    CoreConfigStatus s = *m_value;
    s.phase = CoreConfigPhase::failed;
    s.lastFailedProfileId = profileId;
    s.error = error;
    s.applyingProfileId.reset();
    // The last success stays on record beside the failure; the error set above keeps a waiter from
    // taking it for a current one.
    s.failedSequence = s.applySequence;
    set(std::move(s));
}

void CoreConfigStatusNotifier::reset()
{
    // Compares pointers, not contents: a second reset in a row emits nothing.
    if (m_value == initialStatus()) {
        return;
    }
    // The sequence keeps counting: a reset does not make older applies new again.
    m_value = initialStatus();
    emit changed();
}

QCoro::Task<void> CoreConfigStatusNotifier::waitForApplied(QString profileId, quint64 afterSequence,
    std::chrono::milliseconds timeout)
{
    // Judged at every change as it happens, not when this waiter next runs: an apply that
    // finishes and is at once followed by another must still count.
    enum class Outcome { pending, applied, failed };
    Outcome outcome = Outcome::pending;
    QString error;
    const auto judge = [&] {
        const CoreConfigStatus& s = *m_value;
        // With afterSequence 4, a success stamped 5 counts and one stamped 4 does not.
        if (s.readySequence > afterSequence && s.lastAppliedProfileId == profileId &&
            s.phase == CoreConfigPhase::idle && !s.error) {
            outcome = Outcome::applied;
        } else if (s.failedSequence > afterSequence && s.lastFailedProfileId == profileId && s.error) {
            outcome = Outcome::failed;
            error = *s.error;
        }
    };
    // The apply may already be over, and then no further changed() need come.
    judge();
    if (outcome == Outcome::pending) {
        QTimer wake;
        wake.setSingleShot(true);
        // With wake as the context object, the connection ends before the locals captured by
        // reference do.
        connect(this, &CoreConfigStatusNotifier::changed, &wake, [&] {
            if (outcome == Outcome::pending) {
                judge();
                if (outcome != Outcome::pending) {
                    // Replaces the running time-out with a zero one, so the waiter resumes from
                    // the event loop and not inside the emit.
                    wake.start(0);
                }
            }
        });
        wake.start(timeout);
        auto woken = qCoro(&wake, &QTimer::timeout);
        co_await woken;
    }
    switch (outcome) {
    case Outcome::applied:
        co_return;
    case Outcome::failed:
        throw CoreConfigWaitError(error.toStdString());
    case Outcome::pending:
        break;
    }
    throw CoreConfigWaitError("The profile was not applied in time");
}

CoreConfigStatusNotifier& coreConfigStatusProvider()
{
    static CoreConfigStatusNotifier instance(SystemClock::instance());
    return instance;
}

}  // namespace veskar
