#pragma once

#include "model/Log.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veskar {

/// Local state of the logs view: the records (compared by identity), the chosen level names
/// and the search text.
struct LogsState {
    QList<Log> logs;
    QStringList keywords;
    QString query;

    /// The logs whose level name equals every keyword and whose lower-cased payload or level
    /// name contains the lower-cased search text, in their order.
    QList<Log> list() const;

    bool operator==(const LogsState&) const = default;
};

}  // namespace veskar
