#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace veskar {

class Clock;

enum class CoreConfigPhase { idle, applying, failed };
QString toString(CoreConfigPhase phase);

/// The status of applying a configuration to the core. Every apply has a sequence number, so a
/// waiter can tell an apply that started after it began waiting from an older one.
struct CoreConfigStatus {
    CoreConfigPhase phase = CoreConfigPhase::idle;
    bool ready = false;
    std::optional<QString> applyingProfileId;
    std::optional<QString> lastAppliedProfileId;
    std::optional<QString> lastFailedProfileId;
    std::optional<QDateTime> lastReadyTime;
    std::optional<QString> error;
    /// The number of the apply in progress or last begun (0: none yet).
    quint64 applySequence = 0;
    /// The number of the apply that last succeeded, and of the one that last failed.
    quint64 readySequence = 0;
    quint64 failedSequence = 0;
};

/// The apply did not finish in time, or failed.
class CoreConfigWaitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Holds the `CoreConfigStatus` and tells its watchers about every change.
class CoreConfigStatusNotifier : public QObject {
    Q_OBJECT
public:
    explicit CoreConfigStatusNotifier(const Clock& clock, QObject* parent = nullptr);

    const CoreConfigStatus& value() const { return *m_value; }
    /// The sequence number of the last apply begun; wait for one later than this.
    quint64 sequence() const { return m_sequence; }

    void markApplying(const QString& profileId);
    void markReady(const QString& profileId);
    void markFailed(const QString& error, const QString& profileId);
    void reset();

    /// Waits until an apply of the profile begun after `afterSequence` has finished: returns
    /// on success, throws CoreConfigWaitError with the error on failure or after the time-out.
    QCoro::Task<void> waitForApplied(QString profileId, quint64 afterSequence,
        std::chrono::milliseconds timeout = std::chrono::seconds(30));

signals:
    void changed();

private:
    void set(CoreConfigStatus status);

    const Clock& m_clock;
    std::shared_ptr<const CoreConfigStatus> m_value;
    quint64 m_sequence = 0;
};

/// The process-wide status: created on first read and kept for the life of the process.
CoreConfigStatusNotifier& coreConfigStatusProvider();

}  // namespace veskar
