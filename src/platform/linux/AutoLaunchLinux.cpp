/*
 * Builds the launcher on an `autostart` folder below the user's configuration folder, which Qt
 * takes from `XDG_CONFIG_HOME` or else `~/.config`.
 */
#include "platform/AutoLaunch.h"
#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QStandardPaths>

namespace veskar {

std::unique_ptr<AutoLaunch> createAutoLaunch(const QString& name, const QString& executablePath)
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<XdgAutostart>(QDir(configHome).filePath(QStringLiteral("autostart")), name, executablePath);
}

}  // namespace veskar
