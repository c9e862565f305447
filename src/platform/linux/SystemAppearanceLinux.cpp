/*
 * Finds out whether the desktop prefers dark and which accent colour it uses. The settings portal
 * is asked first, and GNOME's interface settings only when it has no answer and the current
 * desktop keeps them. For the accent, KDE goes another way: its kdeglobals file alone decides. An
 * empty result means that no source gave a value.
 */
#include "platform/linux/SystemAppearanceLinux.h"
#include "platform/SystemAppearance.h"

#include "platform/linux/CurrentDesktop.h"
#include "platform/linux/DesktopAccentLinux.h"
#include "platform/linux/DesktopPortalSettings.h"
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
    // GLib ends the process when a schema is not installed or a key is missing from it, so both
    // are checked before the settings are opened.
    if (!g || !hasSettingsSchema(*g, kSchema, key)) {
        return std::nullopt;
    }
    GSettings* settings = g->settings_new(kSchema);
    gchar* text = g->settings_get_string(settings, key);
    const QString value = QString::fromUtf8(text);
    // The string and the settings object belong to the caller; the QString above already holds its
    // own copy of the text.
    g->free(text);
    g->object_unref(settings);
    return value;
}

}  // namespace

bool SystemAppearanceLinux::keepsGnomeInterfaceSettings(const QByteArray& currentDesktop)
{
    return CurrentDesktop::namesAnyOf(currentDesktop,
        {"GNOME", "GNOME-Classic", "GNOME-Flashback", "Unity", "ubuntu", "Budgie", "Cinnamon", "X-Cinnamon",
            "Pantheon"});
}

std::optional<bool> SystemAppearanceLinux::prefersDark(DesktopPortalSettings* portal, const QByteArray& currentDesktop)
{
    if (portal) {
        if (const std::optional<bool> dark = portal->prefersDark()) {
            return dark;
        }
    }
    // GNOME's schema can be installed on a desktop that does not follow it, where its value would
    // mislead.
    if (!keepsGnomeInterfaceSettings(currentDesktop)) {
        return std::nullopt;
    }
    const std::optional<QString> scheme = gnomeInterfaceText("color-scheme");
    if (!scheme) {
        return std::nullopt;
    }
    // Any other value, such as "default", counts as not dark rather than as unknown.
    return *scheme == QStringLiteral("prefer-dark");
}

std::optional<std::uint32_t> SystemAppearanceLinux::accentColor(DesktopPortalSettings* portal,
    const QByteArray& currentDesktop)
{
    if (portal) {
        // The outer optional tells whether the portal answered, the inner one whether it named a
        // colour. An answer without a colour is returned as it is, and GNOME's setting is not
        // asked.
        if (const std::optional<std::optional<std::uint32_t>> accent = portal->accentColor()) {
            return *accent;
        }
    }
    if (!keepsGnomeInterfaceSettings(currentDesktop)) {
        return std::nullopt;
    }
    // GNOME names an accent from version 47 on.
    const std::optional<QString> name = gnomeInterfaceText("accent-color");
    return name ? DesktopAccentLinux::fromGnomeName(*name) : std::nullopt;
}

std::optional<bool> systemPrefersDark()
{
    std::optional<DesktopPortalSettings> portal = DesktopPortalSettings::session();
    return SystemAppearanceLinux::prefersDark(portal ? &*portal : nullptr, qgetenv("XDG_CURRENT_DESKTOP"));
}

std::optional<std::uint32_t> systemAccentColor()
{
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    if (CurrentDesktop::isKde(desktop)) {
        QFile globals(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                          .filePath(QStringLiteral("kdeglobals")));
        // Without a readable file there is no accent; the portal is not tried in its place.
        if (!globals.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return DesktopAccentLinux::fromKdeGlobals(QString::fromUtf8(globals.readAll()));
    }
    std::optional<DesktopPortalSettings> portal = DesktopPortalSettings::session();
    return SystemAppearanceLinux::accentColor(portal ? &*portal : nullptr, desktop);
}

}  // namespace veskar
