#include "platform/SystemAppearance.h"

#include "platform/linux/DesktopAccentLinux.h"
#include "platform/linux/DesktopSystemProxy.h"
#include "platform/linux/GioFunctions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace veskar {

namespace {

// A text key of GNOME's interface settings; nothing when GIO or the key is missing (an older
// GNOME, another desktop).
std::optional<QString> gnomeInterfaceText(const char* key)
{
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    const GioFunctions* g = gio();
    if (!g || !hasSettingsSchema(*g, kSchema, key)) {
        return std::nullopt;
    }
    GSettings* settings = g->settings_new(kSchema);
    gchar* text = g->settings_get_string(settings, key);
    const QString value = QString::fromUtf8(text);
    g->free(text);
    g->object_unref(settings);
    return value;
}

}  // namespace

std::optional<bool> systemPrefersDark()
{
    const std::optional<QString> scheme = gnomeInterfaceText("color-scheme");
    if (!scheme) {
        return std::nullopt;
    }
    return *scheme == QStringLiteral("prefer-dark");
}

std::optional<std::uint32_t> systemAccentColor()
{
    if (DesktopSystemProxy::kdeDesktop(qgetenv("XDG_CURRENT_DESKTOP"))) {
        QFile globals(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                          .filePath(QStringLiteral("kdeglobals")));
        if (!globals.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return DesktopAccentLinux::fromKdeGlobals(QString::fromUtf8(globals.readAll()));
    }
    // GNOME names an accent from version 47 on.
    const std::optional<QString> name = gnomeInterfaceText("accent-color");
    return name ? DesktopAccentLinux::fromGnomeName(*name) : std::nullopt;
}

}  // namespace veskar
