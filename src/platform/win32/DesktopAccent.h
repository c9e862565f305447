#pragma once

#include <cstdint>
#include <optional>

namespace veskar::win32 {

/// The accent colour the user chose for the Windows desktop, as an opaque 0xAARRGGBB value.
namespace DesktopAccent {

/// The desktop window manager's values under HKEY_CURRENT_USER\Software\Microsoft\Windows\DWM:
/// `AccentColor` (0xAABBGGRR) when present, else `ColorizationColor` (0xAARRGGBB, often
/// translucent); the alpha of either is dropped. Nothing when neither is set.
std::optional<std::uint32_t> fromDwmValues(std::optional<std::uint32_t> accentColor,
    std::optional<std::uint32_t> colorizationColor);

/// The current user's accent colour from the registry. Windows only.
std::optional<std::uint32_t> read();

}  // namespace DesktopAccent

}  // namespace veskar::win32
