#pragma once

#include "model/Connection.h"
#include "model/ConnectionsState.h"
#include "model/Enums.h"
#include "widgets/LongListRow.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace veskar {

class AppLocalizations;

/// What the connections and requests views show, from their records and the time texts.
namespace ConnectionsRules {

/// The most rows a list keeps: the core's open connections are not bounded by us, and a busy
/// machine holds thousands.
constexpr int kMaxRows = 65536;

/// Whether the connections or requests view counts as the current page besides being named
/// so: the tools page that opens it is current in the narrow window.
bool countsAsCurrent(PageLabel currentPage, ViewMode viewMode);

/// The age text of a start time (given by the screen: it needs the catalogue and the clock).
using AgeText = std::function<QString(const QDateTime& start)>;

/// The ages at `now` in the catalogue's words.
AgeText ageText(const QDateTime& now, const AppLocalizations& texts);

/// The age texts move on with whole minutes from each start.
constexpr qint64 kAgeStepMs = 60000;

/// How long from `sinceMs` after a start until its age text may change.
constexpr qint64 untilAgeChangesMs(qint64 sinceMs)
{
    return kAgeStepMs - ((sinceMs % kAgeStepMs) + kAgeStepMs) % kAgeStepMs;
}

/// The line under a connection's address: the process and the age joined by " · ", or the age
/// alone when there is no process.
QString sourceText(const QString& process, const QString& age);

/// One connection's row, told apart from the others by its id.
LongListRow row(const Connection& connection, const AgeText& age);

enum class Order {
    /// As the core reported them (the open connections).
    reported,
    /// The newest first (the requests, which arrive oldest first).
    newestFirst,
};

struct View {
    QList<LongListRow> rows;
    bool operator==(const View&) const = default;
};

/// The rows that pass the state's keywords and search text.
View view(const ConnectionsState& state, Order order, const AgeText& age);

/// Makes the rows as view() does, keeping each row by connection id from one list to the
/// next: a list read every second holds mostly the same connections, whose rows are then
/// only looked up (and share their texts with the rows shown, which compare equal at once).
class RowCache {
public:
    View view(const ConnectionsState& state, Order order, const AgeText& age);

private:
    /// A row with the texts it was made from.
    struct Kept {
        QString network;
        QString host;
        QString destinationIP;
        QString destinationPort;
        QString process;
        QStringList chains;
        QString age;
        LongListRow row;
        /// False once taken into a later view.
        bool held = false;
    };
    /// In the order of the last view, which the next list mostly keeps.
    QList<Kept> m_rows;
};

}  // namespace ConnectionsRules

}  // namespace veskar
