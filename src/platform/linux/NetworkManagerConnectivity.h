#pragma once

#include "platform/Connectivity.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QVariantMap>

namespace veskar {

/// Connectivity from NetworkManager on a D-Bus connection (the system bus in the program), read
/// as Qt's NetworkManager backend for its network information read it: NetworkManager's state,
/// and the type of the device under its primary connection, followed through its property
/// changes. Asked without waiting: "unknown" until NetworkManager answers, and for good when it
/// does not (not on the bus, or no answer within D-Bus's time-out).
class NetworkManagerConnectivity final : public Connectivity {
    Q_OBJECT
public:
    explicit NetworkManagerConnectivity(const QDBusConnection& bus, QObject* parent = nullptr);

    /// The kinds for NetworkManager's state (NMState: 20 disconnected, ..., 70 connected to the
    /// internet) and the type of the device under its primary connection (NMDeviceType: 1
    /// ethernet, 2 Wi-Fi, ...; 0 when there is none).
    static QStringList kindsFor(uint state, uint deviceType);

    /// Whether NetworkManager's first answer, or that none comes, is in `kinds()`.
    bool answered() const { return m_answered; }

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QCoro::Task<> ask();
    QCoro::Task<> followPrimaryConnection(QString path);
    void report();
    void stopListening();

    QDBusConnection m_bus;
    bool m_following = false;
    bool m_answered = false;
    uint m_state = 0;
    uint m_deviceType = 0;
    // The primary connection changes faster than its device can be asked about: only the answer
    // about the latest one counts, and the kinds wait for it.
    quint64 m_primaryAsked = 0;
    quint64 m_primaryKnown = 0;
};

}  // namespace veskar
