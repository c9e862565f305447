#pragma once

// For programs linking Qt's D-Bus module; needs a Qt application object in the calling process.

#include "support/AwaitTask.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <memory>
#include <string>

namespace veskar::test {

/// A private D-Bus session with a Secret Service (gnome-keyring) whose default collection is the
/// in-memory session keyring, open and gone with the daemon. A connection to the session is
/// kept open under `connectionName()`.
class PrivateKeyring {
public:
    /// Starts the bus and the keyring with their files in `folder`; nothing, with the reason in
    /// `failure`, when either does not start.
    static std::unique_ptr<PrivateKeyring> start(const QString& folder, std::string& failure)
    {
        auto keyring = std::unique_ptr<PrivateKeyring>(new PrivateKeyring);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        keyring->m_bus = std::make_unique<PrivateBus>(env);
        const QString address = keyring->m_bus->address();
        if (address.isEmpty()) {
            failure = "the private D-Bus session did not start (dbus-daemon)";
            return nullptr;
        }
        keyring->m_address = address.toStdString();

        // The keyring keeps its files, and its control socket, in the folder: nothing is shared
        // with another keyring running beside it.
        QDir(folder).mkpath(QStringLiteral("keyring"));
        QDir(folder).mkpath(QStringLiteral("run"));
        QFile::setPermissions(folder + QStringLiteral("/run"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/keyring"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
        keyring->m_keyring.setProcessEnvironment(env);
        keyring->m_keyring.setStandardOutputFile(QProcess::nullDevice());
        keyring->m_keyring.setStandardErrorFile(QProcess::nullDevice());
        keyring->m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        // The keyring's password goes in on its standard input and is not kept.
        keyring->m_keyring.write(QByteArray::number(QRandomGenerator::system()->generate64()));
        keyring->m_keyring.closeWriteChannel();

        keyring->m_connectionName = QStringLiteral("veskar-private-keyring:") + folder;
        QDBusConnection connection = QDBusConnection::connectToBus(address, keyring->m_connectionName);
        const QString secrets = QStringLiteral("org.freedesktop.secrets");
        if (!waitUntil([&connection, &secrets] {
                return connection.isConnected() && connection.interface()->isServiceRegistered(secrets).value();
            })) {
            failure = "the private keyring did not start (gnome-keyring-daemon)";
            return nullptr;
        }
        // A new daemon has no default keyring; the first secret stored would ask for a password
        // for one.
        QDBusMessage alias = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SetAlias"));
        alias << QStringLiteral("default")
              << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/session")));
        if (connection.call(alias).type() == QDBusMessage::ErrorMessage) {
            failure = "the private keyring has no default collection";
            return nullptr;
        }
        return keyring;
    }

    ~PrivateKeyring()
    {
        if (!m_connectionName.isEmpty()) {
            QDBusConnection::disconnectFromBus(m_connectionName);
        }
        stopDaemon(m_keyring);
    }
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    /// The session's address, for DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return m_address; }
    /// The name of this process's connection to the session (`QDBusConnection(name)`).
    const QString& connectionName() const { return m_connectionName; }
    /// The keyring daemon's process id (to stop it, so it answers nothing).
    qint64 keyringProcessId() const { return m_keyring.processId(); }

private:
    PrivateKeyring() = default;

    std::string m_address;
    QString m_connectionName;
    std::unique_ptr<PrivateBus> m_bus;  // stopped after the keyring, which the destructor stops first
    QProcess m_keyring;
};

}  // namespace veskar::test
