#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace veskar {

/// The accent colour a Linux desktop offers, as an opaque 0xAARRGGBB value.
namespace DesktopAccentLinux {

/// GNOME's named accent (the `accent-color` key of `org.gnome.desktop.interface`) as the
/// colour GNOME shows for it; nothing for a name it does not know.
std::optional<std::uint32_t> fromGnomeName(const QString& name);

/// KDE's accent from the text of its `kdeglobals` file: `AccentColor` of the `[General]` group,
/// written "r,g,b" (an alpha after them is dropped) or "#rrggbb"; nothing when it is absent or
/// unreadable.
std::optional<std::uint32_t> fromKdeGlobals(const QString& text);

}  // namespace DesktopAccentLinux

}  // namespace veskar
