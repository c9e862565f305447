/*
 * Builds log records and converts them to and from the core's JSON and to an export line. Both
 * constructors end in the one that draws a serial, the value equality compares, so a copy keeps
 * its identity. Writing leaves out the time and the serial, so a record that is written and read
 * back counts as a new one with a new time.
 */
#include "model/Log.h"

#include "platform/Clock.h"

#include <atomic>

namespace veskar {

namespace {

quint64 nextSerial()
{
    // Atomic, so records built on different threads still get distinct numbers. The first is 1.
    static std::atomic<quint64> serial{0};
    return ++serial;
}

}  // namespace

Log::Log(LogLevel logLevel, std::optional<QString> payload)
    : Log(logLevel, std::move(payload), QDateTime::currentDateTime())
{ }

Log::Log(LogLevel logLevel, std::optional<QString> payload, QDateTime dateTime)
    : m_serial(nextSerial()), m_logLevel(logLevel), m_payload(std::move(payload)), m_dateTime(std::move(dateTime))
{ }

template<class J> Log Log::fromJson(const J& object, const Clock& clock)
{
    return json::inRecord("Log", [&] {
        json::requireObject(object, "Log");
        const auto level = json::requiredEnum<LogLevel>(object, "LogLevel");
        return Log(level, json::optString(object, "Payload"), clock.now().toLocalTime());
    });
}

// The template body is visible only in this file, so both JSON types are instantiated here for
// other files to link.
template Log Log::fromJson(const nlohmann::json&, const Clock&);
template Log Log::fromJson(const OrderedJson&, const Clock&);

Log Log::fromJson(const OrderedJson& object)
{
    return fromJson(object, SystemClock::instance());
}

OrderedJson Log::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["LogLevel"] = storedText(m_logLevel);
    out["Payload"] = json::toJson(m_payload);
    return out;
}

QString Log::toString() const
{
    const QDateTime local = m_dateTime.toLocalTime();
    return QStringLiteral("Log{logLevel: ") + enumTextForm(m_logLevel) + QStringLiteral(", payload: ") +
        m_payload.value_or(QStringLiteral("null")) + QStringLiteral(", dateTime: ") +
        local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('}');
}

}  // namespace veskar
