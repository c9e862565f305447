// A program of its own: the platform tests' program links GIO for the desktop settings' tests, so
// only here can the process's own map show what reading a secret loads.
#include "platform/SystemSecretStore.h"
#include "support/AwaitTask.h"
#include "support/PrivateKeyring.h"
#include "support/QtPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

QString mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(maps.readAll());
}

// Outside KDE's desktops the store speaks the Secret Service itself: reading and writing a secret
// loads nothing of GLib's object and D-Bus stack (GIO, GObject, libsecret), and the crypto library
// only when the first secret travels.
TEST(SecretStoreMaps, SecretServiceLoadsNoGlibStack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string failure;
    const std::unique_ptr<test::PrivateKeyring> keyring = test::PrivateKeyring::start(folder.path(), failure);
    ASSERT_TRUE(keyring) << failure;
    // This program's only use of the session bus: the store's connection goes to the private one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(keyring->address()));
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");

    const QString before = mappedFiles();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(before.contains(QLatin1String("libcrypto.so"))) << before;

    const std::unique_ptr<SecretStore> store = systemSecretStore(QStringLiteral("VeskarMapsTest"));
    awaitTask(store->write(QStringLiteral("auth_token"), QStringLiteral("secret")));
    EXPECT_EQ(awaitTask(store->read(QStringLiteral("auth_token"))), std::optional<QString>(QStringLiteral("secret")));

    const QString after = mappedFiles();
    for (const char* library : {"libsecret-1.so", "libgio-2.0.so", "libgobject-2.0.so"}) {
        EXPECT_FALSE(after.contains(QLatin1String(library))) << library << " is mapped";
    }
    EXPECT_TRUE(after.contains(QLatin1String("libcrypto.so"))) << "the secret did not travel encrypted";
}

}  // namespace
}  // namespace veskar
