#pragma once

#include "panel/HttpClient.h"
#include "panel/OneInFlight.h"
#include "platform/Clock.h"

namespace veskar {

struct TimeSyncResult {
    qint64 offset = 0;
    bool success = false;
};

struct TimeSyncSettings {
    QString endpoint;  // empty: the build's time endpoint
    int attempts = 3;
    std::chrono::milliseconds connectTimeout{2000};
    /// How long the reply may take to begin once the request is out.
    std::chrono::milliseconds replyTimeout{2000};
    /// Bounds on reading the body, so a stalled reply cannot hold up start-up.
    std::chrono::milliseconds bodyTimeout{5000};
    qint64 maxBodyBytes = 64 * 1024;
};

/// Measures the difference between a public time service and the local clock. Concurrent
/// calls share one measurement; every call after it has ended measures again, so each
/// start-up (and each retry of one) uses a fresh offset.
class TimeSyncService : public QObject {
    Q_OBJECT
public:
    explicit TimeSyncService(const Clock& clock = SystemClock::instance(), TimeSyncSettings settings = {},
        QObject* parent = nullptr);

    QCoro::Task<TimeSyncResult> sync();
    /// Ends every request in flight now with a cancel failure, and every later one at once: for
    /// the owner going away, while what the waiting callers reach is still whole.
    void cancelAll();
    /// Offsets of 5 s or less either way count as none.
    static qint64 publishable(qint64 offset);
    /// The server time in milliseconds from the time service's body, or none.
    static std::optional<qint64> parseServerMs(const QString& body);

private:
    QCoro::Task<TimeSyncResult> measure();
    QCoro::Task<std::optional<qint64>> attempt(int n);

    const Clock& m_clock;
    TimeSyncSettings m_settings;
    HttpClient* m_client;
    OneInFlight<TimeSyncResult> m_inFlight;
};

/// The clock offset the gateway envelopes add to the local time (server minus local, ms).
class ClockOffset {
public:
    qint64 value() const { return m_value; }
    void set(qint64 v) { m_value = v; }
    /// A provider that reads the offset anew for every request.
    std::function<QCoro::Task<qint64>()> provider() const;

private:
    qint64 m_value = 0;
};

}  // namespace veskar
