#pragma once

#include "model/Json.h"

#include <QString>

namespace veskar {

/// The addresses of a connection; every key is required.
struct Metadata {
    qint64 uid = 0;
    QString network;
    QString sourceIP;
    QString sourcePort;
    QString destinationIP;
    QString destinationPort;
    QString host;
    QString process;
    QString remoteDestination;

    template<class J> static Metadata fromJson(const J& object);
    OrderedJson toJson() const;

    bool operator==(const Metadata&) const = default;
};

}  // namespace veskar
