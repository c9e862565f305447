#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veskar {

class Clock;

/// One log record of the client or the core. Records compare by identity: a copy is the same
/// record, while two records built apart are different even when their fields look alike (the
/// log view lists both).
class Log {
public:
    /// Stamped with the current local time.
    Log(LogLevel logLevel, std::optional<QString> payload);
    Log(LogLevel logLevel, std::optional<QString> payload, QDateTime dateTime);

    LogLevel logLevel() const { return m_logLevel; }
    const std::optional<QString>& payload() const { return m_payload; }
    const QDateTime& dateTime() const { return m_dateTime; }
    /// What tells this record from every other one made in this run (times and texts repeat).
    quint64 serial() const { return m_serial; }

    /// The core's form {"LogLevel": name, "Payload": text or null}; the record takes the time at
    /// which it is read. A missing or unknown level fails.
    template<class J> static Log fromJson(const J& object, const Clock& clock);
    static Log fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    /// One line of the log export: Log{logLevel: LogLevel.info, payload: ..., dateTime: ...}.
    QString toString() const;

    bool operator==(const Log& other) const { return m_serial == other.m_serial; }

private:
    quint64 m_serial;
    LogLevel m_logLevel;
    std::optional<QString> m_payload;
    QDateTime m_dateTime;
};

}  // namespace veskar
