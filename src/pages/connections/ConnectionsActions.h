#pragma once

#include "model/Connection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace veskar {

/// What the connections and requests views ask of the core.
class ConnectionsActions {
public:
    virtual ~ConnectionsActions() = default;
    /// The connections open now; fails when the reply is missing or cannot be read.
    virtual QCoro::Task<QList<Connection>> getConnections() = 0;
    /// Sent without waiting for the core.
    virtual void closeConnection(const QString& id) = 0;
    virtual void closeConnections() = 0;
};

}  // namespace veskar
