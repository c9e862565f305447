#include "platform/SystemAppearance.h"

#include "platform/linux/DesktopAccentLinux.h"
#include "platform/linux/DesktopSystemProxy.h"
#include "platform/linux/GioFunctions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>

namespace veskar {

std::optional<bool> systemPrefersDark()
{
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    const GioFunctions* g = gio();
    if (!g || !hasSettingsSchema(*g, kSchema, "color-scheme")) {
        return std::nullopt;
    }
    GSettings* settings = g->settings_new(kSchema);
    gchar* scheme = g->settings_get_string(settings, "color-scheme");
    const bool dark = scheme && std::strcmp(scheme, "prefer-dark") == 0;
    g->free(scheme);
    g->object_unref(settings);
    return dark;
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
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    const GioFunctions* g = gio();
    // GNOME names an accent from version 47 on; earlier ones have no such key.
    if (!g || !hasSettingsSchema(*g, kSchema, "accent-color")) {
        return std::nullopt;
    }
    GSettings* settings = g->settings_new(kSchema);
    gchar* name = g->settings_get_string(settings, "accent-color");
    const std::optional<std::uint32_t> accent =
        name ? DesktopAccentLinux::fromGnomeName(QString::fromUtf8(name)) : std::nullopt;
    g->free(name);
    g->object_unref(settings);
    return accent;
}

}  // namespace veskar
