/*
 * The choice between NetworkManager and `UnknownConnectivity` falls once, at creation, by whether
 * the system bus is connected at that moment.
 */
#include "platform/NetworkConnectivity.h"
#include "platform/linux/NetworkManagerConnectivity.h"

namespace veskar {

std::unique_ptr<Connectivity> makeConnectivity(QObject* parent)
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return std::make_unique<UnknownConnectivity>(parent);
    }
    return std::make_unique<NetworkManagerConnectivity>(bus, parent);
}

}  // namespace veskar
