#pragma once

#include <QtGlobal>

#include <optional>

namespace veskar {

/// The physical key (0x70000 plus its USB HID keyboard usage) of a key event's native scan code
/// as Qt reports it on this system: the set-1 scan code with the extended flag on Windows, the
/// X key code (the Linux input code plus 8) on Linux. Nothing for a key outside the tables or
/// an event without a scan code (made up by a program rather than typed).
std::optional<int> physicalKeyOfNativeScanCode(quint32 nativeScanCode);

}  // namespace veskar
