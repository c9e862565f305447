/*
 * Filters the log records by level name and search text, keeping their order.
 */
#include "model/LogsState.h"

namespace veskar {

QList<Log> LogsState::list() const
{
    if (keywords.isEmpty() && query.isEmpty()) {
        // Every record passes: the empty search text is found in every text.
        return logs;
    }
    const QString q = query.toLower();
    QList<Log> out;
    for (const Log& log : logs) {
        const QString level = enumName(log.logLevel());
        bool keywordsHold = true;
        // All keywords must equal the one level of the record, so two different keywords let
        // nothing through.
        for (const QString& keyword : keywords) {
            if (keyword != level) {
                keywordsHold = false;
                break;
            }
        }
        if (!keywordsHold) {
            continue;
        }
        // A record without a payload can still match by its level name. With an empty search text
        // both tests hold, so the keywords alone decide.
        const bool textHolds = (log.payload() && log.payload()->toLower().contains(q)) || level.contains(q);
        if (textHolds) {
            out.append(log);
        }
    }
    return out;
}

}  // namespace veskar
