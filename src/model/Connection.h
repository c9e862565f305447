#pragma once

#include "model/Json.h"
#include "model/Metadata.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// An open connection as the core reports it; also the record of a request.
struct Connection {
    QString id;
    std::optional<double> upload;  ///< bytes (the core may send an integer or a real)
    std::optional<double> download;  ///< bytes
    QDateTime start;
    Metadata metadata;
    QStringList chains;  ///< the proxy chain in the order the core reports it

    template<class J> static Connection fromJson(const J& object);
    OrderedJson toJson() const;

    /// network://host/destinationIP:port, leaving out whichever of host and address is empty.
    QString desc() const;

    bool operator==(const Connection&) const = default;
};

}  // namespace veskar
