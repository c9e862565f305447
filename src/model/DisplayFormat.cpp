/*
 * Turns amounts, byte counts and instants into the texts shown on screen. The value formatters
 * build the plain text first, mostly in the helpers of the anonymous namespace, and wrap it with
 * isolatedValue last, so the helpers' own results carry no direction marks. Whether marks are
 * added depends on the layout direction at the moment of the call, so a text kept across a change
 * of direction has to be formatted again.
 */
#include "model/DisplayFormat.h"

#include <QDateTime>
#include <QGuiApplication>

#include <limits>

namespace veskar {

namespace {

QString twoDecimals(qint64 count, qint64 unit)
{
    return QString::number(static_cast<double>(count) / static_cast<double>(unit), 'f', 2);
}

// Under a right-to-left interface a value set into a sentence ("مبلغ: ¥26.00") would
// otherwise be reordered by its neighbours ("26.00¥", "16-12-2026"): each value is kept in a
// left-to-right isolate of its own. The marks are invisible and change nothing left to right.
QString isolatedValue(QString value)
{
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft) {
        return value;
    }
    // U+2066 opens the isolate and U+2069 closes it; without the closing mark it would run on to
    // the end of the paragraph. The result is two characters longer than the visible text.
    return QChar(0x2066) + value + QChar(0x2069);
}

// The magnitude is taken in unsigned arithmetic because negating the smallest qint64 would
// overflow. The sign is written apart from the quotient, which is 0 for small debts: -5 gives 0
// and 5, the latter padded to "05", hence "¥-0.05".
QString cnyFromCents(qint64 cents)
{
    // Whole numbers, not a double: a large balance keeps its last cent.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    return QStringLiteral("¥") + (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
        QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString trafficGbFromBytes(qint64 bytes)
{
    return twoDecimals(bytes, qint64(1) << 30) + QStringLiteral(" GB");
}

QString bytesText(qint64 bytes)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = kb * 1024;
    constexpr qint64 gb = mb * 1024;
    // A negative count is below this bound whatever its size, so -2048 gives "-2048 B".
    if (bytes < kb) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    if (bytes < mb) {
        return twoDecimals(bytes, kb) + QStringLiteral(" KB");
    }
    if (bytes < gb) {
        return twoDecimals(bytes, mb) + QStringLiteral(" MB");
    }
    return twoDecimals(bytes, gb) + QStringLiteral(" GB");
}

QString fileSizeText(qint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    // The limit on unit keeps the index within the five names, so 5000 TB stays in TB. The
    // comparison is strict: 1048576 is divided once and stops as "1024 KB".
    while (value > 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    QString number = QString::number(value, 'f', 2);
    // Looking for the point ends the loop once the point itself is chopped; without that test
    // "100.00" would shrink to "1" instead of "100".
    while (
        number.contains(QLatin1Char('.')) && (number.endsWith(QLatin1Char('0')) || number.endsWith(QLatin1Char('.')))) {
        number.chop(1);
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

std::optional<QString> epochSecondsText(qint64 seconds, DateTimePattern pattern, const QTimeZone& zone)
{
    // Past this many seconds the milliseconds of the instant no longer fit.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1000;
    if (seconds > limit || seconds < -limit) {
        return std::nullopt;
    }
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, zone);
    if (!at.isValid()) {
        return std::nullopt;
    }
    // The year is joined as a plain number because Qt's "yyyy" would pad it to four digits.
    const QString date = QString::number(at.date().year()) + at.toString(QStringLiteral("-MM-dd"));
    switch (pattern) {
    case DateTimePattern::date:
        return date;
    case DateTimePattern::minutes:
        return date + at.toString(QStringLiteral(" HH:mm"));
    case DateTimePattern::seconds:
        return date + at.toString(QStringLiteral(" HH:mm:ss"));
    }
    // Reached only for a value outside the enumeration; with no default label, the compiler can
    // warn when a new pattern has no case.
    return std::nullopt;
}

}  // namespace

QString DisplayFormat::formatCnyFromCents(qint64 cents)
{
    return isolatedValue(cnyFromCents(cents));
}

QString DisplayFormat::formatTrafficGbFromBytes(qint64 bytes)
{
    return isolatedValue(trafficGbFromBytes(bytes));
}

QString DisplayFormat::formatWholeGb(qint64 gigabytes)
{
    return isolatedValue(QString::number(gigabytes) + QStringLiteral(" GB"));
}

QString DisplayFormat::formatBytes(qint64 bytes)
{
    return isolatedValue(bytesText(bytes));
}

QString DisplayFormat::formatFileSize(qint64 bytes)
{
    return isolatedValue(fileSizeText(bytes));
}

QString DisplayFormat::captioned(const QString& caption, const QString& value)
{
    // A caption ending in ": " ends in a space, not a colon, and so gets no second space. An empty
    // value adds none either, which leaves no trailing blank.
    if (caption.endsWith(QLatin1Char(':')) && !value.isEmpty()) {
        return caption + QLatin1Char(' ') + value;
    }
    return caption + value;
}

std::optional<QString> DisplayFormat::formatEpochSeconds(qint64 seconds, DateTimePattern pattern, const QTimeZone& zone)
{
    std::optional<QString> text = epochSecondsText(seconds, pattern, zone);
    // An empty result has to stay empty: dereferencing it would be undefined, and callers tell a
    // missing date by it.
    if (text) {
        text = isolatedValue(*text);
    }
    return text;
}

}  // namespace veskar
