/*
 * Turns log records into list rows: view() takes the records that pass the state's filter and has
 * rowOf make a row from each, with row() and timeText() as the default way.
 */
#include "pages/logs/LogsRules.h"

#include "model/Enums.h"

namespace veskar {

QString LogsRules::timeText(const PreciseDateTime& time)
{
    QString text = time.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (time.microseconds != 0) {
        text += QStringLiteral("%1").arg(time.microseconds, 3, 10, QLatin1Char('0'));
    }
    return text;
}

LongListRow LogsRules::row(const Log& log)
{
    LongListRow out;
    out.key = QString::number(log.serial());
    out.title = log.payload().value_or(QString());
    out.time = timeText(log.dateTime());
    out.chips = {enumName(log.logLevel())};
    return out;
}

LogsRules::View LogsRules::view(const LogsState& state, const RowOf& rowOf)
{
    const QList<Log> shown = state.list();
    View out;
    out.rows.reserve(shown.size());
    // The state lists the oldest record first, so walking it backwards puts the newest on top.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        out.rows.append(rowOf(*it));
    }
    return out;
}

}  // namespace veskar
