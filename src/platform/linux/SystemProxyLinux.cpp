/*
 * Builds the Linux system proxy from two settings stores, KDE's kioslaverc file and GNOME's
 * settings, with the current desktop's own store in front. The KDE store also receives a callback
 * that sends KDE's reparse signal.
 */
#include "platform/SystemProxy.h"
#include "platform/linux/CurrentDesktop.h"
#include "platform/linux/DesktopSystemProxy.h"
#include "platform/linux/GnomeProxySettings.h"
#include "platform/linux/KdeProxySettings.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace veskar {

namespace {

// KDE programs read kioslaverc again when told on the session bus, as KDE's own settings do.
void tellKdePrograms()
{
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    // Without the tool or a session bus address the signal is silently skipped.
    if (dbusSend.isEmpty() || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    // Detached, so the caller does not wait for the tool and its outcome goes unnoticed.
    QProcess::startDetached(dbusSend,
        {QStringLiteral("--session"), QStringLiteral("--type=signal"), QStringLiteral("/KIO/Scheduler"),
            QStringLiteral("org.kde.KIO.Scheduler.reparseSlaveConfiguration"), QStringLiteral("string:")});
}

}  // namespace

std::unique_ptr<SystemProxy> createSystemProxy()
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    auto kde =
        std::make_unique<KdeProxySettings>(QDir(configHome).filePath(QStringLiteral("kioslaverc")), tellKdePrograms);
    auto gnome = std::make_unique<GnomeProxySettings>();
    std::vector<std::unique_ptr<ProxySettingsStore>> stores;
    // Both stores are handed over in either case; only their order differs.
    if (CurrentDesktop::isKde(qgetenv("XDG_CURRENT_DESKTOP"))) {
        stores.push_back(std::move(kde));
        stores.push_back(std::move(gnome));
    } else {
        stores.push_back(std::move(gnome));
        stores.push_back(std::move(kde));
    }
    return std::make_unique<DesktopSystemProxy>(std::move(stores));
}

}  // namespace veskar
