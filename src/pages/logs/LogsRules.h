#pragma once

#include "model/DateTimeText.h"
#include "model/Log.h"
#include "model/LogsState.h"
#include "widgets/LongListRow.h"

#include <QList>
#include <QString>

#include <functional>

namespace veskar {

/// What the logs view shows, from the records and the chosen level and search text.
namespace LogsRules {

/// A record's time: the date, the time to the millisecond and, when they are not zero, three
/// more digits of microseconds ("2024-01-02 03:04:05.006" or "2024-01-02 03:04:05.006007").
QString timeText(const PreciseDateTime& time);

/// One record's row: its text, its time and its level as the one chip; told apart from every
/// other record by the record itself, as times and texts repeat.
LongListRow row(const Log& log);

struct View {
    /// The newest first.
    QList<LongListRow> rows;
    bool operator==(const View&) const = default;
};

/// Makes the row of one record (`row`, or rows kept from an earlier view).
using RowOf = std::function<LongListRow(const Log&)>;

View view(const LogsState& state, const RowOf& rowOf = row);

}  // namespace LogsRules

}  // namespace veskar
