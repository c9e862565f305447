/*
 * Turns ISO-8601 texts into date-times and back. Parsing matches one pattern, checks the ranges
 * the pattern leaves open, then takes the time as local or converts it to UTC, depending on the
 * zone. Since QDateTime stops at milliseconds, the microseconds travel beside it, and format joins
 * the two again.
 */
#include "model/DateTimeText.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimeZone>

namespace veskar {

namespace {

Q_LOGGING_CATEGORY(lcDateTime, "veskar.model.datetime")

/// A local wall time; one inside a daylight-saving gap is read with the offset before the gap.
QDateTime localLeniently(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    // The caller has already checked the date and the time by themselves, so an invalid result
    // here points to the clock change.
    if (local.isValid()) {
        return local;
    }
    const QDateTime asUtc(date, time, Qt::UTC);
    // A day earlier lies before the transition that opened the gap.
    const qint64 offsetBefore = asUtc.addDays(-1).toLocalTime().offsetFromUtc();
    // For a gap where the offset goes from +1 to +2 hours, 02:30 taken as UTC less the earlier
    // 3600 s is 01:30 UTC, which the local clock shows as 03:30.
    return QDateTime::fromMSecsSinceEpoch(asUtc.toMSecsSinceEpoch() - offsetBefore * 1000, Qt::LocalTime);
}

}  // namespace

namespace json {

void warnUnreadableDateTime(std::string_view key)
{
    // Only the key is logged, not the text. The length is passed because a string_view need not
    // end in a null character.
    qCWarning(lcDateTime).noquote() << "an unreadable date-time was left out:"
                                    << QString::fromUtf8(key.data(), qsizetype(key.size()));
}

}  // namespace json

std::optional<QDateTime> DateTimeText::parse(const QString& text)
{
    const auto precise = parsePrecise(text);
    return precise ? std::optional<QDateTime>(precise->dateTime) : std::nullopt;
}

std::optional<PreciseDateTime> DateTimeText::parsePrecise(const QString& text)
{
    // The groups are year, month, day, hour, minute, second, fraction and zone, in that order; the
    // captures below rely on these numbers. The pattern is built once and kept.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)? ?(Z|z|[+-]\\d\\d(?::?\\d\\d)?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The padding makes short fractions line up: "5" becomes "5000000", giving 500 ms and 0
    // microseconds. Of "1234567" the parts are 123 and 456, and the seventh digit is dropped, not
    // rounded.
    const QString fraction = m.captured(7) + QStringLiteral("000000");
    const int ms = fraction.left(3).toInt();
    const int micros = fraction.mid(3, 3).toInt();
    const QTime time(hour, minute, second, ms);
    // The pattern accepts any two digits, so month 13 or hour 24 is turned away only here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        const QDateTime local = localLeniently(date, time);
        return local.isValid() ? std::optional<PreciseDateTime>(PreciseDateTime(local, micros)) : std::nullopt;
    }
    int offsetSeconds = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // For "+05:30" the digits are "0530", which gives 19800 s.
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    QDateTime utc(date, time, Qt::UTC);
    // A zone ahead of UTC is subtracted: 12:00 at +05:30 becomes 06:30 UTC.
    utc = utc.addSecs(-offsetSeconds);
    return utc.isValid() ? std::optional<PreciseDateTime>(PreciseDateTime(utc, micros)) : std::nullopt;
}

QString DateTimeText::format(const PreciseDateTime& precise)
{
    const QDateTime& dateTime = precise.dateTime;
    const bool utc = dateTime.timeSpec() == Qt::UTC;
    // A time that is not marked as UTC is converted to local time first, because the text then
    // carries no zone.
    QString text = (utc ? dateTime : dateTime.toLocalTime()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (precise.microseconds != 0) {
        // The zeros in front matter: 7 microseconds after .123 must give .123007, as .1237 would
        // read back as 700.
        text += QStringLiteral("%1").arg(precise.microseconds, 3, 10, QLatin1Char('0'));
    }
    return utc ? text + QLatin1Char('Z') : text;
}

}  // namespace veskar
