#include "platform/linux/NetworkManagerConnectivity.h"

#include "platform/NetworkConnectivity.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcConnectivity, "veskar.platform.connectivity")

namespace veskar {

namespace {

// The service, its main object's interface and the object's path share one name.
QString networkManagerName()
{
    return QStringLiteral("org.freedesktop.NetworkManager");
}

QString networkManagerPath()
{
    return QStringLiteral("/org/freedesktop/NetworkManager");
}

QString propertiesInterface()
{
    return QStringLiteral("org.freedesktop.DBus.Properties");
}

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

// NetworkManager's states and device types as Qt's NetworkManager backend reads them; a state
// or a type not here is Qt's unknown. While NetworkManager is asleep or connecting, Qt cannot
// tell; while it disconnects, no new connection should start.
constexpr struct {
    uint state;
    Reachability reachability;
} reachabilities[] = {
    {20, Reachability::Disconnected},  // disconnected
    {30, Reachability::Disconnected},  // disconnecting
    {50, Reachability::Local},  // connected, to this host's links only
    {60, Reachability::Site},  // connected, to the site (a captive portal, no internet)
    {70, Reachability::Online},  // connected, to the internet
};

constexpr struct {
    uint deviceType;
    Medium medium;
} media[] = {
    {1, Medium::Ethernet}, {2, Medium::WiFi}, {5, Medium::Bluetooth}, {8, Medium::Cellular},  // a modem
};

QDBusMessage propertyQuestion(const QString& path, const QString& interface, const QString& property)
{
    QDBusMessage question =
        QDBusMessage::createMethodCall(networkManagerName(), path, propertiesInterface(), QStringLiteral("Get"));
    question << interface << property;
    // A NetworkManager that is not running is not started for a question of ours.
    question.setAutoStartService(false);
    return question;
}

// The type of the (first) device an active connection runs over; 0 where there is none or
// NetworkManager does not say.
QCoro::Task<uint> deviceTypeUnder(QDBusConnection bus, QString activeConnection)
{
    if (activeConnection.isEmpty() || activeConnection == u'/') {
        co_return 0U;
    }
    const QDBusPendingCall devicesCall = bus.asyncCall(propertyQuestion(activeConnection,
        QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"), QStringLiteral("Devices")));
    const QDBusMessage devicesAnswer = co_await devicesCall;
    const QDBusReply<QVariant> devices(devicesAnswer);
    if (!devices.isValid()) {
        co_return 0U;
    }
    const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(devices.value());
    if (paths.isEmpty()) {
        co_return 0U;
    }
    const QDBusPendingCall typeCall = bus.asyncCall(propertyQuestion(paths.first().path(),
        QStringLiteral("org.freedesktop.NetworkManager.Device"), QStringLiteral("DeviceType")));
    const QDBusMessage typeAnswer = co_await typeCall;
    const QDBusReply<QVariant> type(typeAnswer);
    co_return type.isValid() ? type.value().toUInt() : 0U;
}

}  // namespace

NetworkManagerConnectivity::NetworkManagerConnectivity(const QDBusConnection& bus, QObject* parent)
    : Connectivity({QStringLiteral("unknown")}, parent), m_bus(bus)
{
    // Listening starts before the question, so no change made between the answer and the
    // listening is missed; the changes that come before the answer are in the answer.
    m_bus.connect(networkManagerName(), networkManagerPath(), propertiesInterface(),
        QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    ask();
}

QStringList NetworkManagerConnectivity::kindsFor(uint state, uint deviceType)
{
    Reachability reachability = Reachability::Unknown;
    for (const auto& entry : reachabilities) {
        if (entry.state == state) {
            reachability = entry.reachability;
        }
    }
    Medium medium = Medium::Unknown;
    for (const auto& entry : media) {
        if (entry.deviceType == deviceType) {
            medium = entry.medium;
        }
    }
    return NetworkConnectivity::kindsFor(reachability, medium);
}

QCoro::Task<> NetworkManagerConnectivity::ask()
{
    QPointer<NetworkManagerConnectivity> self(this);
    QDBusMessage question = QDBusMessage::createMethodCall(networkManagerName(), networkManagerPath(),
        propertiesInterface(), QStringLiteral("GetAll"));
    question << networkManagerName();
    question.setAutoStartService(false);
    const QDBusPendingCall call = m_bus.asyncCall(question);
    const QDBusMessage answer = co_await call;
    if (!self) {
        co_return;
    }
    const QDBusReply<QVariantMap> reply(answer);
    if (!reply.isValid()) {
        qCInfo(lcConnectivity) << "NetworkManager did not answer; the connectivity stays unknown:"
                               << reply.error().name();
        stopListening();
        m_answered = true;
        co_return;
    }
    const QVariantMap properties = reply.value();
    m_state = properties.value(QStringLiteral("State")).toUInt();
    m_following = true;
    followPrimaryConnection(
        qvariant_cast<QDBusObjectPath>(properties.value(QStringLiteral("PrimaryConnection"))).path());
}

void NetworkManagerConnectivity::propertiesChanged(const QString& interface, const QVariantMap& changed,
    const QStringList&)
{
    if (!m_following || interface != networkManagerName()) {
        return;
    }
    if (const auto state = changed.constFind(QStringLiteral("State")); state != changed.cend()) {
        m_state = state->toUInt();
    }
    if (const auto primary = changed.constFind(QStringLiteral("PrimaryConnection")); primary != changed.cend()) {
        followPrimaryConnection(qvariant_cast<QDBusObjectPath>(*primary).path());
        return;
    }
    report();
}

QCoro::Task<> NetworkManagerConnectivity::followPrimaryConnection(QString path)
{
    QPointer<NetworkManagerConnectivity> self(this);
    const quint64 question = ++m_primaryAsked;
    auto deviceType = deviceTypeUnder(m_bus, path);
    const uint type = co_await std::move(deviceType);
    if (!self || question != m_primaryAsked) {
        co_return;
    }
    m_primaryKnown = question;
    m_deviceType = type;
    report();
}

void NetworkManagerConnectivity::report()
{
    if (m_primaryKnown != m_primaryAsked) {
        return;
    }
    const QStringList kinds = kindsFor(m_state, m_deviceType);
    if (m_answered) {
        publish(kinds);
        return;
    }
    settle(kinds);
    m_answered = true;
}

void NetworkManagerConnectivity::stopListening()
{
    m_bus.disconnect(networkManagerName(), networkManagerPath(), propertiesInterface(),
        QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

}  // namespace veskar
