#include "l10n/DateTimeExtension.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

QString DateTimeExtension::show(const QDateTime& t)
{
    return t.toString(Qt::ISODate).left(10);
}

QString DateTimeExtension::lastUpdateTimeDesc(const QDateTime& t, const QDateTime& now, const AppLocalizations& texts)
{
    const qint64 ms = t.msecsTo(now);
    // Whole units, truncated towards zero, so a future time gives zero everywhere. Each unit's
    // text holds the count, so it takes the count's plural form ("1 Minute Ago", "2 минуты назад").
    const qint64 days = ms / (24LL * 3600 * 1000);
    if (days >= 365) {
        return texts.agoYears(days / 365);
    }
    if (days >= 30) {
        return texts.agoMonths(days / 30);
    }
    if (days >= 1) {
        return texts.agoDays(days);
    }
    if (const qint64 hours = ms / (3600LL * 1000); hours >= 1) {
        return texts.agoHours(hours);
    }
    if (const qint64 minutes = ms / (60LL * 1000); minutes >= 1) {
        return texts.agoMinutes(minutes);
    }
    return texts.just();
}

}  // namespace veskar
