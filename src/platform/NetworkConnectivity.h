#pragma once

#include "platform/Connectivity.h"

#include <QNetworkInformation>

namespace veskar {

/// Connectivity in the terms of Qt's network information: a reachability and a transport
/// medium. Every platform's source reads its system's answer into these terms first, so one
/// situation gives the same kinds on every platform.
namespace NetworkConnectivity {

/// The kinds for a reachability and transport medium: the medium while the network is
/// reachable, "none" when it is not.
QStringList kindsFor(QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);

}  // namespace NetworkConnectivity

/// Where no backend exists: always "unknown", never a change.
class UnknownConnectivity final : public Connectivity {
    Q_OBJECT
public:
    explicit UnknownConnectivity(QObject* parent = nullptr) : Connectivity({QStringLiteral("unknown")}, parent) { }
};

}  // namespace veskar
