/*
 * Checks how the dark preference and the accent colour are found, first by asking the desktop
 * portal and then from GNOME's settings. One bus serves the whole suite over two named
 * connections: a fake portal answers on one, and the reader under test asks on the other. Each row
 * of the main table sets GNOME's scheme, puts up a new fake, reads both values through a new
 * reader and takes the fake down again. The remaining tests cover a portal that begins to answer
 * late, reading without a bus, and which desktop names count as keeping GNOME's settings.
 */
#include "platform/linux/SystemAppearanceLinux.h"
#include "platform/linux/DesktopPortalSettings.h"

#include "support/AwaitTask.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QThread>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The desktop portal is played by an object of this process on a D-Bus daemon of the test's
// own, so nothing reaches the user's session bus; GNOME's settings are those of GIO's memory
// back end of this process.
namespace veskar {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");

/// How the fake portal answers.
enum class Portal {
    absent,  // no one owns the portal's name
    current,  // ReadOne and Read
    older,  // Read only, its value wrapped in one more variant
    silent,  // takes every call and answers none
};

/// The portal's Settings interface over a table of settings keyed "group key".
class FakePortalObject : public QDBusVirtualObject {
public:
    FakePortalObject(Portal kind, QMap<QString, QVariant> settings) : m_kind(kind), m_settings(std::move(settings)) { }

    // Nothing is described here; calls are still served, because handleMessage works on the raw
    // message.
    QString introspect(const QString&) const override { return {}; }

    // Returning true tells Qt that the message is dealt with, so Qt sends no error reply of its
    // own. A held call therefore leaves the caller waiting until its timeout instead of failing at
    // once.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            // Guards the flag and the held list against speak(), which runs on another thread. The
            // inner block ends the lock before a reply is sent.
            const std::lock_guard lock(m_mutex);
            if (m_silent) {
                // The whole message is kept, since a reply can only be created from the call it
                // belongs to.
                m_held.push_back(message);
                return true;
            }
        }
        answer(message, connection);
        return true;
    }

    /// Answers from now on, first the calls it held.
    void speak(const QDBusConnection& connection)
    {
        std::vector<QDBusMessage> held;
        {
            const std::lock_guard lock(m_mutex);
            // The flag and the list change under one lock: a call arriving meanwhile is either in
            // the swapped list or sees the flag cleared and is answered directly, so none stays
            // held.
            m_silent = false;
            held.swap(m_held);
        }
        for (const QDBusMessage& message : held) {
            answer(message, connection);
        }
    }

private:
    // Runs without the lock on the portal's thread (from handleMessage) and on the caller's thread
    // (from speak). That works because it reads only m_kind and m_settings, which do not change
    // after construction.
    void answer(const QDBusMessage& message, const QDBusConnection& connection) const
    {
        const QString method = message.member();
        // Only `older` lacks ReadOne; a silent portal that has begun to speak answers like a
        // current one.
        const bool known = message.interface() == kPortalInterface &&
            (method == QStringLiteral("Read") || (method == QStringLiteral("ReadOne") && m_kind != Portal::older));
        if (!known || message.arguments().size() != 2) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, method));
            return;
        }
        const QString key =
            message.arguments().at(0).toString() + QLatin1Char(' ') + message.arguments().at(1).toString();
        if (!m_settings.contains(key)) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), key));
            return;
        }
        // A colour scheme of 1 leaves a current portal as variant(1) and an older one as
        // variant(variant(1)), so a reader has to unwrap one level more there.
        QVariant value = QVariant::fromValue(QDBusVariant(m_settings.value(key)));
        if (m_kind == Portal::older) {
            value = QVariant::fromValue(QDBusVariant(value));
        }
        connection.send(message.createReply(value));
    }

    Portal m_kind;
    QMap<QString, QVariant> m_settings;
    std::mutex m_mutex;
    // Relies on m_kind being declared above it, as members are initialised in the order of their
    // declaration.
    bool m_silent = m_kind == Portal::silent;
    std::vector<QDBusMessage> m_held;
};

/// The fake portal on the bus for one case. Its calls are answered on a thread of its own,
/// since the code under test waits for the answer on the main thread.
class FakePortal {
public:
    FakePortal(QDBusConnection server, Portal kind, const QMap<QString, QVariant>& settings)
        : m_server(std::move(server)), m_kind(kind), m_object(std::make_unique<FakePortalObject>(kind, settings))
    {
        if (kind == Portal::absent) {
            return;
        }
        // The object has to change threads before it is registered, or the first calls could be
        // delivered on the main thread, which is the one waiting for the answer.
        m_object->moveToThread(&m_thread);
        m_thread.start();
        // The name is claimed last, and only if the object was registered, so whoever sees the
        // name on the bus also finds the object behind it.
        m_ready =
            m_server.registerVirtualObject(kPortalPath, m_object.get()) && m_server.registerService(kPortalService);
    }
    ~FakePortal()
    {
        // The connection outlives this fake and is used by the next one, so the name and the path
        // must be given back. The thread is then stopped and waited for, because a QThread must
        // not be destroyed while it runs and m_object goes before it.
        if (m_kind != Portal::absent) {
            m_server.unregisterService(kPortalService);
            m_server.unregisterObject(kPortalPath);
            m_thread.quit();
            m_thread.wait();
        }
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // An absent portal has nothing to register and so counts as ready.
    bool ready() const { return m_kind == Portal::absent || m_ready; }
    /// A silent portal answers from now on.
    void speak() { m_object->speak(m_server); }

private:
    QDBusConnection m_server;
    Portal m_kind;
    QThread m_thread;
    std::unique_ptr<FakePortalObject> m_object;
    bool m_ready = false;
};

// Packs the channels into a single D-Bus structure of three doubles, (ddd), not into three
// separate values.
QVariant triple(double red, double green, double blue)
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << red << green << blue;
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// The fake's table key of a setting: its group and name.
QString settingKey(const char* group, const char* key)
{
    return QLatin1String(group) + QLatin1Char(' ') + QLatin1String(key);
}

// One row: what the portal and GNOME hold, the desktop named, and the two results expected. An
// empty optional means that no value is reported, which for `dark` differs from false.
struct AppearanceCase {
    std::string name;
    Portal portal;
    QMap<QString, QVariant> settings;
    // One name or several separated by colons, as in "ubuntu:GNOME".
    const char* desktop;
    // GNOME's `color-scheme` at the time (none: its "default"); not read while the portal
    // answers.
    const char* gnomeScheme;
    std::optional<bool> dark;
    std::optional<std::uint32_t> accent;
    // The accent is GNOME's setting, where its schema names accents (from GNOME 47 on).
    bool accentFromGnome = false;
};

class SystemAppearanceLinuxTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // GIO chooses its default back end on first use and keeps it, so this must come before the
        // first g_settings_new; otherwise the tests would write to the user's real settings.
        qputenv("GSETTINGS_BACKEND", "memory");
        s_bus = new test::PrivateBus;
    }
    static void TearDownTestSuite()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("appearance-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("appearance-reader"));
        delete s_bus;
        s_bus = nullptr;
    }

    // A fatal failure here keeps the test's body from running, so no test tries to connect to an
    // empty address.
    void SetUp() override { ASSERT_FALSE(s_bus->address().isEmpty()) << "the private D-Bus daemon did not start"; }

    // Connecting again under a name already in use returns the open connection, so all fakes share
    // this one. The reader has a different name and is thus a separate client of the bus.
    static QDBusConnection server()
    {
        return QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("appearance-portal"));
    }
    static QDBusConnection reader()
    {
        return QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("appearance-reader"));
    }

    static test::PrivateBus* s_bus;
};

test::PrivateBus* SystemAppearanceLinuxTest::s_bus = nullptr;

TEST_F(SystemAppearanceLinuxTest, ThePortalIsAskedFirstAndGnomesSettingsOnlyWhereItGivesNoAnswer)
{
    const QString scheme = settingKey("org.freedesktop.appearance", "color-scheme");
    const QString accent = settingKey("org.freedesktop.appearance", "accent-color");
    const QString gnomeAccent = settingKey("org.gnome.desktop.interface", "accent-color");
    // The unsigned type matters as much as the value: a row below stores a string under the same
    // key and expects no preference from it.
    const QVariant dark = QVariant::fromValue(1u);
    // GNOME's own blue, as its portal gives it.
    const QVariant blue = triple(0x35 / 255.0, 0x84 / 255.0, 0xE4 / 255.0);
    // A scheme from the portal wins over GNOME's: "no preference" (0) gives false although GNOME
    // says prefer-dark. If the portal lacks the scheme, GNOME's is read on desktops that use it,
    // as in the X-Cinnamon row. Accent channels are scaled to 0..255 and rounded under a full
    // alpha: 0.5 * 255 = 127.5 becomes 0x80, so (1.0, 0.5, 0.0) is 0xFFFF8000. A triple with a
    // channel outside 0..1 yields no accent, even with a valid name ("slate") beside it.
    const std::vector<AppearanceCase> cases{
        {"prefer dark", Portal::current, {{scheme, dark}}, "GNOME", "prefer-light", true, std::nullopt},
        {"prefer light", Portal::current, {{scheme, QVariant::fromValue(2u)}}, "GNOME", "prefer-dark", false,
            std::nullopt},
        {"no preference", Portal::current, {{scheme, QVariant::fromValue(0u)}}, "GNOME", "prefer-dark", false,
            std::nullopt},
        {"a portal before ReadOne", Portal::older, {{scheme, dark}, {accent, blue}}, "GNOME", "prefer-light", true,
            0xFF3584E4u},
        {"an accent triple", Portal::current, {{accent, blue}, {gnomeAccent, QStringLiteral("slate")}}, "KDE", nullptr,
            std::nullopt, 0xFF3584E4u},
        {"an accent triple rounded", Portal::current, {{accent, triple(1.0, 0.5, 0.0)}}, "", nullptr, std::nullopt,
            0xFFFF8000u},
        {"an accent triple out of range is no accent", Portal::current,
            {{accent, triple(1.5, 0.5, 0.0)}, {gnomeAccent, QStringLiteral("slate")}}, "GNOME", nullptr, false,
            std::nullopt},
        {"a negative channel", Portal::current, {{accent, triple(0.5, -0.1, 0.0)}}, "GNOME", nullptr, false,
            std::nullopt},
        {"GNOME's accent name", Portal::current, {{gnomeAccent, QStringLiteral("slate")}}, "GNOME", nullptr, false,
            0xFF6F8396u},
        {"GNOME's accent name through an older portal", Portal::older, {{gnomeAccent, QStringLiteral("purple")}},
            "XFCE", nullptr, std::nullopt, 0xFF9141ACu},
        {"a name GNOME does not have", Portal::current, {{gnomeAccent, QStringLiteral("magenta")}}, "GNOME", nullptr,
            false, std::nullopt},
        {"a preference of another type", Portal::current, {{scheme, QStringLiteral("prefer-dark")}}, "XFCE", nullptr,
            std::nullopt, std::nullopt},
        {"no portal on a GNOME desktop", Portal::absent, {}, "GNOME", "prefer-dark", true, std::nullopt, true},
        {"no portal on Ubuntu's GNOME", Portal::absent, {}, "ubuntu:GNOME", "prefer-light", false, std::nullopt, true},
        {"no portal on another desktop", Portal::absent, {}, "XFCE", "prefer-dark", std::nullopt, std::nullopt},
        {"no portal and no desktop named", Portal::absent, {}, "", "prefer-dark", std::nullopt, std::nullopt},
        {"the key missing on a GNOME desktop", Portal::current, {{gnomeAccent, QStringLiteral("slate")}}, "X-Cinnamon",
            "prefer-dark", true, 0xFF6F8396u},
        {"the key missing on another desktop", Portal::current, {}, "LXQt", "prefer-dark", std::nullopt, std::nullopt},
        {"a silent portal on a GNOME desktop", Portal::silent, {{scheme, dark}}, "Budgie:GNOME", "prefer-dark", true,
            std::nullopt, true},
        {"a silent portal on another desktop", Portal::silent, {{scheme, dark}}, "sway", "prefer-dark", std::nullopt,
            std::nullopt},
    };
    // Ends the process if the schema is not installed, so these tests need GNOME's desktop schemas
    // on the machine.
    GSettings* gnome = g_settings_new("org.gnome.desktop.interface");
    GSettingsSchema* schema = nullptr;
    // Hands out a reference of its own, which is released below once the key has been looked up.
    g_object_get(gnome, "settings-schema", &schema, nullptr);
    // Writing a key the schema does not have would abort the process, so older schemas are told
    // apart first.
    const bool namesAccents = g_settings_schema_has_key(schema, "accent-color");
    g_settings_schema_unref(schema);
    if (namesAccents) {
        ASSERT_TRUE(g_settings_set_string(gnome, "accent-color", "teal"));
    }
    // The colour expected for "teal". No row's portal offers that name, so an accent taken from
    // the wrong source shows up. Rows whose portal answers without any accent, such as "prefer
    // dark", expect none although teal is set here.
    const std::optional<std::uint32_t> gnomesAccent = namesAccents ? std::optional(0xFF2190A4u) : std::nullopt;
    for (const AppearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set or reset for every row, so that no scheme carries over from the row before.
        if (c.gnomeScheme) {
            ASSERT_TRUE(g_settings_set_string(gnome, "color-scheme", c.gnomeScheme));
        } else {
            g_settings_reset(gnome, "color-scheme");
        }
        // Declared before the reader, so the reader is destroyed first, while the fake is still on
        // the bus.
        const FakePortal fake(server(), c.portal, c.settings);
        ASSERT_TRUE(fake.ready());
        // A short wait keeps the silent cases quick; answers come long before it.
        DesktopPortalSettings portal(reader(), std::chrono::milliseconds(100));
        const QByteArray desktop(c.desktop);
        EXPECT_EQ(SystemAppearanceLinux::prefersDark(&portal, desktop), c.dark);
        EXPECT_EQ(SystemAppearanceLinux::accentColor(&portal, desktop), c.accentFromGnome ? gnomesAccent : c.accent);
    }
    if (namesAccents) {
        g_settings_reset(gnome, "accent-color");
    }
    // The memory back end lasts as long as the process, so values left here would reach later
    // tests.
    g_settings_reset(gnome, "color-scheme");
    g_object_unref(gnome);
}

TEST_F(SystemAppearanceLinuxTest, APortalThatWasSilentIsAskedAgainOnceItHasAnswered)
{
    FakePortal fake(server(), Portal::silent,
        {{settingKey("org.freedesktop.appearance", "color-scheme"), QVariant::fromValue(1u)}});
    ASSERT_TRUE(fake.ready());
    DesktopPortalSettings portal(reader(), std::chrono::milliseconds(100));
    // The fake holds this call, so the reader waits out its 100 ms and reports nothing.
    EXPECT_EQ(portal.prefersDark(), std::nullopt);
    fake.speak();
    // Polled, because the late reply still has to cross the bus and the reader may go on reporting
    // nothing until it has arrived.
    EXPECT_TRUE(waitUntil([&] { return portal.prefersDark() == std::optional(true); }));
}

TEST_F(SystemAppearanceLinuxTest, WithoutASessionBusOnlyGnomesSettingsAreRead)
{
    GSettings* gnome = g_settings_new("org.gnome.desktop.interface");
    ASSERT_TRUE(g_settings_set_string(gnome, "color-scheme", "prefer-dark"));
    // With no portal to ask, the desktop's name alone decides whether the scheme set above is
    // read; KDE gets no value although prefer-dark is in place.
    EXPECT_EQ(SystemAppearanceLinux::prefersDark(nullptr, "GNOME-Flashback:GNOME"), std::optional(true));
    EXPECT_EQ(SystemAppearanceLinux::prefersDark(nullptr, "KDE"), std::nullopt);
    EXPECT_EQ(SystemAppearanceLinux::accentColor(nullptr, "KDE"), std::nullopt);
    g_settings_reset(gnome, "color-scheme");
    g_object_unref(gnome);
}

// The process's session bus is made once for the whole process (other tests in it make it with
// addresses of their own), so only the case that connects nothing is checked here.
TEST_F(SystemAppearanceLinuxTest, WithoutASessionBusNamedNoneIsConnectedTo)
{
    // qgetenv returns an empty array both for an unset variable and for an empty one, so the flag
    // is needed to restore the right state.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(DesktopPortalSettings::session()) << "no bus named: none is connected to";
    if (wasSet) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

struct DesktopName {
    const char* currentDesktop;
    bool gnomeSettings;
};

TEST(SystemAppearanceLinuxDesktopTest, DesktopsThatKeepTheirInterfaceSettingsInGnomesAreKnownByName)
{
    // The rows expect whole names to be compared between colons, with "gnome" matching as well as
    // "GNOME". "KDE:GNOME" counts through its second name, while "GNOMEish", "X-GNOME" and
    // "ubuntu-budgie" are single names that do not match.
    const std::vector<DesktopName> cases{
        {"GNOME", true},
        {"gnome", true},
        {"ubuntu:GNOME", true},
        {"GNOME-Classic:GNOME", true},
        {"GNOME-Flashback:GNOME", true},
        {"Unity", true},
        {"Budgie:GNOME", true},
        {"X-Cinnamon", true},
        {"Cinnamon", true},
        {"Pantheon", true},
        {"KDE", false},
        {"XFCE", false},
        {"LXQt", false},
        {"sway", false},
        {"", false},
        {"GNOMEish", false},
        {"X-GNOME", false},
        {"KDE:GNOME", true},
        {"ubuntu-budgie", false},
    };
    for (const DesktopName& c : cases) {
        EXPECT_EQ(SystemAppearanceLinux::keepsGnomeInterfaceSettings(c.currentDesktop), c.gnomeSettings)
            << c.currentDesktop;
    }
}

}  // namespace
}  // namespace veskar
