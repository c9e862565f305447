/*
 * Asks a public time service for its time and works out how far the local clock is off. sync()
 * joins or starts a measure(), which runs attempt() until one gives an offset; attempt() takes the
 * wrapped JSON out of the reply and corrects for the travel time. The result is the raw offset:
 * sync() neither applies publishable() nor stores anything in a ClockOffset. Failures of an
 * attempt are logged and become an empty result, so the caller learns of them through the success
 * flag.
 */
#include "panel/TimeSyncService.h"

#include "model/BoundedJson.h"
#include "panel/PanelBuildSettings.h"
#include "panel/PanelLogging.h"

#include <QDebug>

namespace veskar {

TimeSyncService::TimeSyncService(const Clock& clock, TimeSyncSettings settings, QObject* parent)
    : QObject(parent), m_clock(clock), m_settings(std::move(settings)), m_client(new HttpClient(this))
{
    if (m_settings.endpoint.isEmpty()) {
        m_settings.endpoint = QString::fromLatin1(build::kTimeEndpoint);
    }
    HttpRequestOptions& d = m_client->defaults();
    d.baseUrl = QUrl(m_settings.endpoint);
    // None of the client's default headers is sent to the time service.
    d.headers.clear();
    d.connectTimeout = m_settings.connectTimeout;
    d.sendTimeout = m_settings.connectTimeout;
    d.receiveTimeout = m_settings.replyTimeout;
    // The sum of the phases caps the whole exchange: with the default settings 2000 + 2000 + 5000
    // = 9000 ms for each attempt.
    d.overallTimeout = m_settings.connectTimeout + m_settings.replyTimeout + m_settings.bodyTimeout;
    d.maxResponseBytes = m_settings.maxBodyBytes;
    d.responseType = ResponseType::bytes;
    // The body alone decides: a reply with an error status still counts if it holds a usable time.
    d.acceptAllStatuses = true;
}

qint64 TimeSyncService::publishable(qint64 offset)
{
    // Both limits are inclusive: 5000 and -5000 give 0, while 5001 stays 5001.
    return (offset <= 5000 && offset >= -5000) ? 0 : offset;
}

namespace {

/// The time service wraps its JSON answer as "QZOutputJson={...};": the object runs from the
/// first wrapper to the last "};" after it. A plain search, so that no regular-expression
/// engine is loaded at start for this one pattern.
std::optional<QString> wrappedObject(const QString& body)
{
    static constexpr QLatin1String kWrapper("QZOutputJson={");
    const qsizetype wrapper = body.indexOf(kWrapper);
    if (wrapper < 0) {
        return std::nullopt;
    }
    // Steps back one so that the brace ending the wrapper is kept. For QZOutputJson={"t":1}; the
    // wrapper has 14 characters, so open is 13, close is 19 and the 7 characters {"t":1} are
    // returned.
    const qsizetype open = wrapper + kWrapper.size() - 1;
    const qsizetype close = body.lastIndexOf(QLatin1String("};"));
    // Covers a missing terminator (-1) as well as one that stands only before the wrapper.
    if (close <= open) {
        return std::nullopt;
    }
    return body.mid(open, close - open + 1);
}

/// The server time in the wrapped object's "t" (seconds or milliseconds), or none.
std::optional<qint64> serverMsIn(const QString& wrapped)
{
    const Json object = json::parseBounded<Json>(wrapped.toStdString());
    if (!object.is_object()) {
        throw std::runtime_error("the wrapped value is not an object");
    }
    const auto t = object.find("t");
    // A missing or non-numeric "t" gives none, whereas a non-object or a time out of range throws;
    // attempt() treats both as a failed try.
    if (t == object.end() || !t->is_number()) {
        return std::nullopt;
    }
    // Seconds or milliseconds; only a time between 2001 and 2100 is taken, so a wild value can
    // neither overflow nor publish an offset that puts every envelope outside the panel's window.
    constexpr double kMillisecondsFrom = 1e12;
    constexpr double kLatestMs = 4'102'444'800'000.0;  // 2100-01-01
    const double value = t->get<double>();
    // Below 1e12 the value counts as seconds: 1,700,000,000 becomes 1,700,000,000,000 ms, and a
    // value already that large is kept.
    const double ms = value >= kMillisecondsFrom ? value : value * 1000.0;
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // too.
    if (!(ms >= kMillisecondsFrom && ms < kLatestMs)) {
        throw std::runtime_error("the time is out of range");
    }
    if (t->is_number_integer()) {
        // Exact for integers: a double would round the milliseconds.
        const qint64 v = t->get<qint64>();
        // The multiplication cannot overflow, because the range check above has already bounded
        // the product.
        return v >= qint64(kMillisecondsFrom) ? v : v * 1000;
    }
    return static_cast<qint64>(ms);
}

}  // namespace

// Unlike attempt(), this lets the exceptions of serverMsIn() reach the caller.
std::optional<qint64> TimeSyncService::parseServerMs(const QString& body)
{
    const std::optional<QString> wrapped = wrappedObject(body);
    if (!wrapped) {
        return std::nullopt;
    }
    return serverMsIn(*wrapped);
}

QCoro::Task<std::optional<qint64>> TimeSyncService::attempt(int n)
{
    const qint64 start = m_clock.nowMs();
    QString failure;
    try {
        const HttpResponse response =
            co_await m_client->send(m_client->options("GET", QStringLiteral("/checktime?otype=json")));
        const std::optional<QString> decoded = strictUtf8(response.data.bytes);
        if (!decoded) {
            throw std::runtime_error("malformed UTF-8 in the reply");
        }
        const QString& body = *decoded;
        const qint64 end = m_clock.nowMs();
        const std::optional<QString> wrapped = wrappedObject(body);
        if (!wrapped) {
            qCDebug(lcPanel).noquote() << QStringLiteral(
                "[TimeSync] parse failed: no match body=\"%1\" attempt=%2 status=%3")
                                              .arg(body)
                                              .arg(n)
                                              .arg(response.statusCode);
            co_return std::nullopt;
        }
        const auto serverMs = serverMsIn(*wrapped);
        if (!serverMs) {
            co_return std::nullopt;
        }
        // Takes the server's time as read halfway through the exchange. With start 1000, end 1200
        // and server time 5100 the offset is 5100 + 100 - 1200 = 4000: the local clock is 4 s
        // behind.
        co_return *serverMs + (end - start) / 2 - end;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    qCDebug(lcPanel).noquote() << QStringLiteral("[TimeSync] request failed at attempt=%1 err=%2").arg(n).arg(failure);
    co_return std::nullopt;
}

QCoro::Task<TimeSyncResult> TimeSyncService::measure()
{
    // Attempts follow one another without a pause, and the first offset ends the loop. With
    // attempts at 0 or less no request is made and the result is a failure.
    for (int n = 1; n <= m_settings.attempts; ++n) {
        if (const auto offset = co_await attempt(n)) {
            qCDebug(lcPanel).noquote()
                << QStringLiteral("[TimeSync] success offset=%1ms attempt=%2").arg(*offset).arg(n);
            co_return TimeSyncResult{*offset, true};
        }
        qCDebug(lcPanel).noquote() << QStringLiteral("[TimeSync] failed attempt=%1").arg(n);
    }
    // The offset 0 here means nothing was measured; only the flag tells it from a clock that is
    // exactly right.
    co_return TimeSyncResult{0, false};
}

void TimeSyncService::cancelAll()
{
    m_client->cancelAll();
}

QCoro::Task<TimeSyncResult> TimeSyncService::sync()
{
    auto measuring = m_inFlight.call(false, [this](bool) { return measure(); });
    co_return co_await std::move(measuring);
}

// The returned function holds a pointer to this object, which must outlive it and stay where it
// is. Reading m_value at call time lets a later set() reach providers already handed out.
std::function<QCoro::Task<qint64>()> ClockOffset::provider() const
{
    return [this]() -> QCoro::Task<qint64> {
        co_return m_value;
    };
}

}  // namespace veskar
