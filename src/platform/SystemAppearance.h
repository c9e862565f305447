#pragma once

#include <cstdint>
#include <optional>

namespace veskar {

/// Whether the user chose a dark appearance for applications: the "apps use light theme"
/// setting on Windows; on Linux the desktop portal's `color-scheme` preference, or GNOME's on the
/// desktops that keep it there when the portal gives none. Nothing when the system has no such
/// setting or it cannot be read.
std::optional<bool> systemPrefersDark();

/// The accent colour the user chose for the desktop, as an opaque 0xAARRGGBB value: the
/// window manager's accent on Windows; on Linux KDE's `AccentColor`, elsewhere the desktop
/// portal's `accent-color` (or GNOME's named one, through the portal or GNOME's own settings).
/// Nothing when the system offers none or it cannot be read.
std::optional<std::uint32_t> systemAccentColor();

}  // namespace veskar
