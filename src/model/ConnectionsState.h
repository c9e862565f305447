#pragma once

#include "model/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace veskar {

/// Local state of the connections and requests views: the records, the chosen filter keywords
/// and the search text.
struct ConnectionsState {
    QList<Connection> connections;
    QStringList keywords;
    QString query;

    /// The connections that pass the keywords (each one a member of the chain or the process)
    /// and the search text (case-insensitive; trimmed for the network, host, process and chain,
    /// as typed for the destination address), in their order.
    QList<Connection> list() const;
    /// Calls `take` with each connection list() holds, in order, without copying them.
    void forEachShown(const std::function<void(const Connection&)>& take) const;

    bool operator==(const ConnectionsState&) const = default;
};

}  // namespace veskar
