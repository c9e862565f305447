/*
 * Passes each change signal of the connectivity source on to one callback, if set; with the
 * manager as context object, Qt disconnects when it is destroyed.
 */
#include "control/ConnectivityManager.h"

#include "platform/Connectivity.h"

namespace veskar {

ConnectivityManager::ConnectivityManager(Connectivity& connectivity, std::function<void()> onConnectivityChanged,
    QObject* parent)
    : QObject(parent), m_onConnectivityChanged(std::move(onConnectivityChanged))
{
    connect(&connectivity, &Connectivity::changed, this, [this] {
        if (m_onConnectivityChanged) {
            m_onConnectivityChanged();
        }
    });
}

}  // namespace veskar
