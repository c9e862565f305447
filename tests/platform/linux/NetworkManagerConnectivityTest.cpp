#include "platform/linux/NetworkManagerConnectivity.h"

#include "support/AwaitTask.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace veskar {
namespace {

// The kinds Qt's NetworkManager backend gave, through Qt's network information, for the same
// states and devices.
TEST(NetworkManagerConnectivity, KindsFollowTheStateThenTheDeviceUnderThePrimaryConnection)
{
    const struct {
        uint state;
        uint deviceType;
        const char* kind;
    } cases[] = {
        {0, 1, "unknown"},  // unknown
        {10, 2, "unknown"},  // asleep
        {20, 1, "none"},  // disconnected
        {30, 2, "none"},  // disconnecting
        {40, 1, "unknown"},  // connecting
        {50, 1, "ethernet"},  // connected to its links only
        {60, 2, "wifi"},  // connected to the site
        {70, 1, "ethernet"},  // connected to the internet
        {70, 2, "wifi"}, {70, 5, "bluetooth"}, {70, 8, "cellular"},  // a modem
        {70, 0, "other"},  // no primary connection
        {70, 13, "other"},  // a bridge
        {70, 29, "other"},  // WireGuard
        {80, 1, "unknown"},  // a state a later NetworkManager may add
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkManagerConnectivity::kindsFor(c.state, c.deviceType), QStringList{QString::fromLatin1(c.kind)})
            << c.state << " " << c.deviceType;
    }
}

QString networkManagerName()
{
    return QStringLiteral("org.freedesktop.NetworkManager");
}

QString networkManagerPath()
{
    return QStringLiteral("/org/freedesktop/NetworkManager");
}

// A device and the active connection over it, as NetworkManager shows them.
class FakeDevice final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device")
    Q_PROPERTY(uint DeviceType READ deviceType)
public:
    explicit FakeDevice(uint type) : m_type(type) { }
    uint deviceType() const { return m_type; }

private:
    uint m_type;
};

class FakeActiveConnection final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
    Q_PROPERTY(QList<QDBusObjectPath> Devices READ devices)
public:
    explicit FakeActiveConnection(QDBusObjectPath device) : m_device(std::move(device)) { }
    QList<QDBusObjectPath> devices() const { return {m_device}; }

private:
    QDBusObjectPath m_device;
};

// NetworkManager's state and primary connection, on its own connection to the bus; its answers
// to the properties' questions are QtDBus's.
class FakeNetworkManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(QDBusObjectPath PrimaryConnection READ primaryConnection)
public:
    explicit FakeNetworkManager(QDBusConnection bus) : m_bus(std::move(bus)) { }

    bool start()
    {
        return m_bus.registerObject(networkManagerPath(), this, QDBusConnection::ExportAllProperties) &&
            m_bus.registerService(networkManagerName());
    }

    /// An active connection over a new device of this type; its path.
    QDBusObjectPath addConnection(uint deviceType)
    {
        const QString number = QString::number(m_devices.size() + 1);
        const QDBusObjectPath device(networkManagerPath() + u"/Devices/"_s + number);
        const QDBusObjectPath connection(networkManagerPath() + u"/ActiveConnection/"_s + number);
        m_devices.push_back(std::make_unique<FakeDevice>(deviceType));
        m_connections.push_back(std::make_unique<FakeActiveConnection>(device));
        EXPECT_TRUE(m_bus.registerObject(device.path(), m_devices.back().get(), QDBusConnection::ExportAllProperties));
        EXPECT_TRUE(
            m_bus.registerObject(connection.path(), m_connections.back().get(), QDBusConnection::ExportAllProperties));
        return connection;
    }

    uint state() const { return m_state; }
    QDBusObjectPath primaryConnection() const { return m_primary; }

    /// The state and primary connection before anyone asks.
    void set(uint state, const QDBusObjectPath& primary)
    {
        m_state = state;
        m_primary = primary;
    }

    /// Takes the changed properties and says so on the bus, for `interface` as NetworkManager's
    /// objects do.
    void change(const QVariantMap& changed, const QString& interface = networkManagerName())
    {
        if (interface == networkManagerName()) {
            m_state = changed.value(u"State"_s, m_state).toUInt();
            m_primary = changed.value(u"PrimaryConnection"_s, QVariant::fromValue(m_primary)).value<QDBusObjectPath>();
        }
        QDBusMessage signal = QDBusMessage::createSignal(networkManagerPath(), u"org.freedesktop.DBus.Properties"_s,
            u"PropertiesChanged"_s);
        signal << interface << changed << QStringList();
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    uint m_state = 20;
    QDBusObjectPath m_primary{u"/"_s};
    std::vector<std::unique_ptr<FakeDevice>> m_devices;
    std::vector<std::unique_ptr<FakeActiveConnection>> m_connections;
};

QVariant path(const QDBusObjectPath& object)
{
    return QVariant::fromValue(object);
}

// A private D-Bus daemon for one test, gone with it: the tests never touch the system's bus.
class NetworkManagerConnectivityTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_bus = std::make_unique<test::PrivateBus>();
        m_address = m_bus->address();
        ASSERT_FALSE(m_address.isEmpty()) << "dbus-daemon did not start";
    }

    void TearDown() override
    {
        m_networkManager.reset();
        for (const QString& name : m_connections) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_bus.reset();
    }

    QString address() const { return m_address; }

    /// A new connection to the private bus.
    QDBusConnection joinBus(const QString& role)
    {
        const QString name = m_dir.path() + u'/' + role;
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

    /// NetworkManager on the private bus in this state, its primary connection over a device of
    /// this type.
    FakeNetworkManager& startNetworkManager(uint state, uint deviceType)
    {
        m_networkManager = std::make_unique<FakeNetworkManager>(joinBus(u"network-manager"_s));
        m_networkManager->set(state, m_networkManager->addConnection(deviceType));
        EXPECT_TRUE(m_networkManager->start());
        return *m_networkManager;
    }

    /// The connectivity read from the private bus once NetworkManager answered (or did not).
    std::unique_ptr<NetworkManagerConnectivity> answeredConnectivity(const QString& role)
    {
        auto connectivity = std::make_unique<NetworkManagerConnectivity>(joinBus(role));
        EXPECT_TRUE(waitUntil([&connectivity] { return connectivity->answered(); })) << "no answer";
        return connectivity;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<test::PrivateBus> m_bus;
    QString m_address;
    QStringList m_connections;
    std::unique_ptr<FakeNetworkManager> m_networkManager;
};

TEST_F(NetworkManagerConnectivityTest, StartsFromNetworkManagersAnswerWithoutAnnouncingIt)
{
    startNetworkManager(70, 2);
    auto connectivity = std::make_unique<NetworkManagerConnectivity>(joinBus(u"client"_s));
    QSignalSpy changed(connectivity.get(), &Connectivity::changed);
    // Made without waiting for NetworkManager.
    EXPECT_EQ(connectivity->kinds(), QStringList{u"unknown"_s});
    ASSERT_TRUE(waitUntil([&connectivity] { return connectivity->answered(); }));
    EXPECT_EQ(connectivity->kinds(), QStringList{u"wifi"_s});
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(NetworkManagerConnectivityTest, EachChangeOfTheKindsIsAnnouncedOnce)
{
    FakeNetworkManager& networkManager = startNetworkManager(70, 1);
    const QDBusObjectPath wifi = networkManager.addConnection(2);
    const QDBusObjectPath ethernet = networkManager.addConnection(1);
    const QDBusObjectPath modem = networkManager.addConnection(8);
    const auto connectivity = answeredConnectivity(u"client"_s);
    ASSERT_EQ(connectivity->kinds(), QStringList{u"ethernet"_s});
    QSignalSpy changed(connectivity.get(), &Connectivity::changed);

    // Each step waits for its announcement, which comes after the step's other changes: the bus
    // keeps one sender's signals in order.
    const QString nm = networkManagerName();
    const struct {
        std::vector<std::pair<QVariantMap, QString>> changes;
        const char* announced;
    } steps[] = {
        // Another interface's properties on the same object are not NetworkManager's.
        {{{{{u"State"_s, 20U}}, nm}, {{{u"State"_s, 0U}}, u"org.freedesktop.NetworkManager.Device"_s}}, "none"},
        // A primary connection replaced before its device is known is not announced.
        {{{{{u"PrimaryConnection"_s, path(wifi)}}, nm},
             {{{u"State"_s, 70U}, {u"PrimaryConnection"_s, path(ethernet)}}, nm}},
            "ethernet"},
        {{{{{u"State"_s, 60U}}, nm}, {{{u"PrimaryConnection"_s, path(modem)}}, nm}}, "cellular"},
    };
    QStringList expected;
    for (const auto& step : steps) {
        for (const auto& [properties, interface] : step.changes) {
            networkManager.change(properties, interface);
        }
        expected.append(QString::fromLatin1(step.announced));
        ASSERT_TRUE(waitUntil([&] { return changed.size() == expected.size(); })) << step.announced;
        ASSERT_EQ(connectivity->kinds(), QStringList{expected.last()});
    }
    QStringList announced;
    for (const QList<QVariant>& arguments : changed) {
        announced.append(arguments.at(0).toStringList());
    }
    EXPECT_EQ(announced, expected);
}

TEST_F(NetworkManagerConnectivityTest, WithoutNetworkManagerStaysUnknownEvenWhenItComesLater)
{
    const auto connectivity = answeredConnectivity(u"client"_s);
    EXPECT_EQ(connectivity->kinds(), QStringList{u"unknown"_s});
    QSignalSpy changed(connectivity.get(), &Connectivity::changed);

    FakeNetworkManager& networkManager = startNetworkManager(70, 1);
    networkManager.change({{u"State"_s, 20U}});
    // A source asked now answers after the change reached this process: the one asked before
    // had it by then, had it still listened.
    const auto later = answeredConnectivity(u"later"_s);
    EXPECT_EQ(later->kinds(), QStringList{u"none"_s});
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(connectivity->kinds(), QStringList{u"unknown"_s});
}

// The libraries mapped into this process whose file names hold one of `parts`.
std::set<std::string> mappedLibraries(std::initializer_list<const char*> parts)
{
    std::set<std::string> found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read /proc/self/maps";
        return found;
    }
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) {
            continue;
        }
        const QByteArray path = line.mid(slash);
        for (const char* part : parts) {
            if (path.contains(part)) {
                found.insert(path.toStdString());
            }
        }
    }
    return found;
}

TEST_F(NetworkManagerConnectivityTest, TheSystemsSourceMapsNoNetworkInformationPluginNorGio)
{
    startNetworkManager(70, 1);
    // The system bus of this process is the private one: the process connects to its system bus
    // once, at the first use, which is this test's (so it runs once per process).
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address().toUtf8());
    const auto parts = {"networkinformation/", "libqglib", "libgio-", "libgobject-"};
    const std::set<std::string> before = mappedLibraries(parts);

    const std::unique_ptr<Connectivity> connectivity = makeConnectivity();
    const bool answered = waitUntil([&connectivity] { return connectivity->kinds() == QStringList{u"ethernet"_s}; });
    if (wasSet) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
    } else {
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    EXPECT_EQ(mappedLibraries(parts), before);
    EXPECT_TRUE(answered) << "the system's source did not read NetworkManager";
}

}  // namespace
}  // namespace veskar

#include "NetworkManagerConnectivityTest.moc"
