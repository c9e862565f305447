#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace veskar {

class DesktopPortalSettings;

/// The system's appearance on Linux, from the desktop portal first and, on desktops that keep
/// their interface settings in GNOME's settings, from those when the portal gives no answer.
namespace SystemAppearanceLinux {

/// Whether the desktop named by `XDG_CURRENT_DESKTOP` (a list separated by ':') keeps its
/// interface settings in GNOME's `org.gnome.desktop.interface`.
bool keepsGnomeInterfaceSettings(const QByteArray& currentDesktop);

/// The dark preference through `portal` (none: no session bus), else GNOME's settings where
/// `currentDesktop` keeps them there; nothing when neither gives one.
std::optional<bool> prefersDark(DesktopPortalSettings* portal, const QByteArray& currentDesktop);

/// The accent colour the same way, as 0xAARRGGBB.
std::optional<std::uint32_t> accentColor(DesktopPortalSettings* portal, const QByteArray& currentDesktop);

}  // namespace SystemAppearanceLinux

}  // namespace veskar
