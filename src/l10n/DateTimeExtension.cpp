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
    // Whole units, truncated towards zero, so a future time gives zero everywhere.
    const qint64 days = ms / (24LL * 3600 * 1000);
    qint64 number = 0;
    QString unit;
    if (days >= 365) {
        number = days / 365;
        unit = texts.years();
    } else if (days >= 30) {
        number = days / 30;
        unit = texts.months();
    } else if (days >= 1) {
        number = days;
        unit = texts.days();
    } else if (const qint64 hours = ms / (3600LL * 1000); hours >= 1) {
        number = hours;
        unit = texts.hours();
    } else if (const qint64 minutes = ms / (60LL * 1000); minutes >= 1) {
        number = minutes;
        unit = texts.minutes();
    } else {
        return texts.just();
    }
    // Most catalogues give "ago" without the blank English has before it; the words stay apart
    // in every language that puts blanks between them.
    return QString::number(number) + QLatin1Char(' ') + texts.joinWords(unit, texts.ago());
}

}  // namespace veskar
