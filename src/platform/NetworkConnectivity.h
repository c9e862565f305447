#pragma once

#include "platform/Connectivity.h"

#include <QNetworkInformation>

namespace veskar {

/// Connectivity from Qt's network information backend (NetworkManager on Linux, the network
/// list manager on Windows): the transport medium while the network is reachable, "none" when
/// it is not.
class NetworkConnectivity final : public Connectivity {
    Q_OBJECT
public:
    /// Loads the platform's backend; false when there is none (use `UnknownConnectivity`).
    static bool loadBackend();

    explicit NetworkConnectivity(QObject* parent = nullptr);

    /// The kinds for a reachability and transport medium.
    static QStringList kindsFor(QNetworkInformation::Reachability reachability,
        QNetworkInformation::TransportMedium medium);

private:
    void refresh();
};

/// Where no backend exists: always "unknown", never a change.
class UnknownConnectivity final : public Connectivity {
    Q_OBJECT
public:
    explicit UnknownConnectivity(QObject* parent = nullptr) : Connectivity({QStringLiteral("unknown")}, parent) { }
};

}  // namespace veskar
