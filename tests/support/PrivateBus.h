#pragma once

// A D-Bus daemon of the test's own, on a socket in a temporary folder, gone with the object.
// Its configuration names no folders of services, so nothing installed on the machine (a
// keyring, a portal) is started on it when asked for: only what the test starts itself answers.
// Needs a Qt application object in the calling process.

#include "support/AwaitTask.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace veskar::test {

/// Ends a helper daemon the test started: asked first, killed when it does not go.
inline void stopDaemon(QProcess& daemon)
{
    if (daemon.state() == QProcess::NotRunning) {
        return;
    }
    daemon.terminate();
    if (!daemon.waitForFinished(5000)) {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
}

class PrivateBus {
public:
    /// Starts the daemon with this environment (the calling process's when none is given);
    /// `address()` is empty when it did not start.
    explicit PrivateBus(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        const QByteArray socket = QFile::encodeName(m_dir.filePath(QStringLiteral("bus")).toHtmlEscaped());
        QFile file(config);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><auth>EXTERNAL</auth><listen>unix:path=" +
                socket +
                "</listen>\n<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n") < 0) {
            return;
        }
        file.close();
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1")});
        // The daemon prints its address once it listens.
        waitUntil([this] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; });
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() { stopDaemon(m_daemon); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    /// The daemon's address (for DBUS_SESSION_BUS_ADDRESS, or `QDBusConnection::connectToBus`);
    /// empty when it did not start.
    const QString& address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

}  // namespace veskar::test
