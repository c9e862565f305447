/*
 * Turns a millisecond count, or the time from a moment to the clock's now, into hours, minutes and
 * seconds of two digits each.
 */
#include "control/ElapsedTimeText.h"

#include "platform/Clock.h"

namespace veskar {
namespace {

QString twoDigits(qint64 n)
{
    // The added zero is cut off again when it is not needed: 7 gives "07", while 42 becomes "042"
    // and then "42".
    return QString(QStringLiteral("0") + QString::number(n)).right(2);
}

QString hms(qint64 hours, qint64 minutes, qint64 seconds)
{
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

}  // namespace

namespace ElapsedTimeText {

QString clockText(qint64 milliseconds)
{
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    const auto hours = static_cast<qint64>(seconds / 3600);
    if (hours > 99) {
        return QStringLiteral("99:59:59");
    }
    // For example, 3725000 ms is 3725 s: hour 1, minute 62 % 60 = 2, second 5, so "01:02:05".
    const auto minutes = static_cast<qint64>(seconds / 60) % 60;
    const auto secs = static_cast<qint64>(seconds) % 60;
    return hms(hours, minutes, secs);
}

QString since(const QDateTime& moment, const Clock& clock)
{
    const qint64 elapsed = moment.msecsTo(clock.now()) / 1000;
    return hms(elapsed / 3600, (elapsed / 60) % 60, elapsed % 60);
}

}  // namespace ElapsedTimeText

}  // namespace veskar
