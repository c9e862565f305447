#pragma once

#include <QDateTime>

namespace veskar {

/// Where "now" comes from. Everything that reads the time takes a Clock, so tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    /// Milliseconds since the Unix epoch.
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
};

/// The machine's clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    /// The process-wide instance.
    static const Clock& instance();
};

}  // namespace veskar
