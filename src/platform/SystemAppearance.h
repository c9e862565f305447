#pragma once

#include <cstdint>
#include <optional>

namespace veskar {

/// Whether the user chose a dark appearance for applications: the "apps use light theme"
/// setting on Windows, GNOME's `color-scheme` preference on Linux. Nothing when the system has
/// no such setting or it cannot be read.
std::optional<bool> systemPrefersDark();

/// The accent colour the user chose for the desktop, as an opaque 0xAARRGGBB value: the
/// window manager's accent on Windows, GNOME's `accent-color` or KDE's `AccentColor` on
/// Linux. Nothing when the system offers none or it cannot be read.
std::optional<std::uint32_t> systemAccentColor();

}  // namespace veskar
