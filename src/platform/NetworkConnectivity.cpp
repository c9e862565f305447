/*
 * Turns Qt's reachability and transport medium into a list holding one kind; reachability is
 * judged first, and the medium counts only when that is neither unknown nor disconnected.
 */
#include "platform/NetworkConnectivity.h"

namespace veskar {

QStringList NetworkConnectivity::kindsFor(QNetworkInformation::Reachability reachability,
    QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    if (reachability == R::Unknown) {
        return {QStringLiteral("unknown")};
    }
    if (reachability == R::Disconnected) {
        return {QStringLiteral("none")};
    }
    // Local and Site reachability arrive here as well as Online, so WiFi without internet access
    // still gives "wifi".
    switch (medium) {
    case M::Ethernet:
        return {QStringLiteral("ethernet")};
    case M::WiFi:
        return {QStringLiteral("wifi")};
    case M::Cellular:
        return {QStringLiteral("cellular")};
    case M::Bluetooth:
        return {QStringLiteral("bluetooth")};
    case M::Unknown:
        break;
    }
    return {QStringLiteral("other")};
}

}  // namespace veskar
