/*
 * Reads both of the window manager's colour values for the current user and leaves the choice
 * between them to fromDwmValues.
 */
#include "platform/win32/DesktopAccent.h"
#include "platform/win32/UserRegistry.h"

namespace veskar::win32::DesktopAccent {

std::optional<std::uint32_t> read()
{
    constexpr std::string_view kDwm = "Software\\Microsoft\\Windows\\DWM";
    return fromDwmValues(UserRegistry::readNumber(kDwm, "AccentColor"),
        UserRegistry::readNumber(kDwm, "ColorizationColor"));
}

}  // namespace veskar::win32::DesktopAccent
