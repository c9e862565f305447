#include "platform/win32/DesktopAccent.h"

namespace veskar::win32::DesktopAccent {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

}  // namespace

std::optional<std::uint32_t> fromDwmValues(std::optional<std::uint32_t> accentColor,
    std::optional<std::uint32_t> colorizationColor)
{
    if (accentColor) {
        // Stored red first in its lowest byte, the way the system's COLORREF values are.
        const std::uint32_t abgr = *accentColor;
        const std::uint32_t red = abgr & 0xFFu;
        const std::uint32_t green = (abgr >> 8) & 0xFFu;
        const std::uint32_t blue = (abgr >> 16) & 0xFFu;
        return kOpaque | (red << 16) | (green << 8) | blue;
    }
    if (colorizationColor) {
        return kOpaque | (*colorizationColor & 0x00FFFFFFu);
    }
    return std::nullopt;
}

}  // namespace veskar::win32::DesktopAccent
