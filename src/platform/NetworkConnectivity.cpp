#include "platform/NetworkConnectivity.h"

namespace veskar {

bool NetworkConnectivity::loadBackend()
{
    return QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
}

namespace {

QStringList currentKinds()
{
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info ? NetworkConnectivity::kindsFor(info->reachability(), info->transportMedium())
                : QStringList{QStringLiteral("unknown")};
}

}  // namespace

NetworkConnectivity::NetworkConnectivity(QObject* parent) : Connectivity(currentKinds(), parent)
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) {
        return;
    }
    connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkConnectivity::refresh);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkConnectivity::refresh);
}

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

void NetworkConnectivity::refresh()
{
    publish(currentKinds());
}

std::unique_ptr<Connectivity> makeConnectivity(QObject* parent)
{
    if (NetworkConnectivity::loadBackend()) {
        return std::make_unique<NetworkConnectivity>(parent);
    }
    return std::make_unique<UnknownConnectivity>(parent);
}

}  // namespace veskar
