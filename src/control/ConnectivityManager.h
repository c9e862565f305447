#pragma once

#include <QObject>

#include <functional>

namespace veskar {

class Connectivity;

/// Calls its callback for every change of the computer's connectivity (a cable, Wi-Fi or a VPN
/// adapter comes or goes), so the local address and the public-address check are refreshed.
/// The subscription ends with the manager.
class ConnectivityManager : public QObject {
    Q_OBJECT
public:
    ConnectivityManager(Connectivity& connectivity, std::function<void()> onConnectivityChanged,
        QObject* parent = nullptr);

private:
    std::function<void()> m_onConnectivityChanged;
};

}  // namespace veskar
