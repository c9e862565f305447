/*
 * Reports the kinds of network connection from Qt's network information and publishes them again
 * whenever reachability or transport medium changes.
 */
#include "platform/NetworkConnectivity.h"

namespace veskar {

namespace {

QStringList currentKinds()
{
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info ? NetworkConnectivity::kindsFor(info->reachability(), info->transportMedium())
                : QStringList{QStringLiteral("unknown")};
}

// Qt's network information backend, over the network list manager.
class QtNetworkConnectivity final : public Connectivity {
public:
    explicit QtNetworkConnectivity(QObject* parent) : Connectivity(currentKinds(), parent)
    {
        QNetworkInformation* info = QNetworkInformation::instance();
        if (!info) {
            return;
        }
        // Passing `this` as context drops the connection when the object is destroyed. Either
        // signal recomputes both inputs.
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { publish(currentKinds()); });
        connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { publish(currentKinds()); });
    }
};

}  // namespace

std::unique_ptr<Connectivity> makeConnectivity(QObject* parent)
{
    // The backend must be loaded before the object is built, since its constructor reads the
    // current kinds through `instance()`.
    if (QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend()) {
        return std::make_unique<QtNetworkConnectivity>(parent);
    }
    return std::make_unique<UnknownConnectivity>(parent);
}

}  // namespace veskar
