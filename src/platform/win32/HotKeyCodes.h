#pragma once

#include "platform/HotKeyBinding.h"

#include <cstdint>
#include <optional>
#include <span>

namespace veskar::win32 {

/// A physical key as Windows knows it.
struct WindowsKey {
    std::uint32_t physicalKey = 0;  ///< 0x70000 plus the USB HID keyboard usage
    std::uint16_t scanCode = 0;  ///< set-1 scan code; 0xE0xx for the extended keys
    std::uint8_t virtualKey = 0;  ///< the virtual-key code on the US layout
    /// Whether the virtual key of this position depends on the keyboard layout (letters and
    /// punctuation), so it is taken from the active layout's mapping of the scan code.
    bool followsLayout = false;
};

/// Every physical key that can be part of a hotkey on Windows, in usage order.
std::span<const WindowsKey> windowsKeys();

/// The Windows key at a physical key code; nothing for a key Windows cannot register (Fn).
std::optional<WindowsKey> windowsKeyOf(std::uint32_t physicalKey);

/// The physical key at a set-1 scan code as the table writes it (0xE0xx for the extended keys);
/// nothing for a position outside the table.
std::optional<std::uint32_t> physicalKeyOfScanCode(std::uint16_t scanCode);

/// The set-1 scan code of a key message's scan code field and extended-key flag, as Qt gives
/// them in one number (the flag as 0x100): 0x11D is the right Control key, 0xE01D.
std::uint16_t scanCodeOfKeyMessage(std::uint32_t nativeScanCode);

/// The virtual key to register for `key`: the active layout's key at that position
/// (`layoutVirtualKey`, 0 when the layout has none) for keys that follow the layout, else
/// the table's.
std::uint8_t virtualKeyToRegister(const WindowsKey& key, std::uint8_t layoutVirtualKey);

/// The MOD_* flags of RegisterHotKey for `HotKeyModifier` bits, with MOD_NOREPEAT so holding
/// the keys fires once; nothing when a modifier has no Windows counterpart (Caps Lock, Fn) or
/// none is given.
std::optional<unsigned> windowsModifiers(unsigned modifiers);

/// The identifier of a WM_HOTKEY message; nothing for any other message.
std::optional<int> hotKeyIdOf(unsigned message, std::uintptr_t wParam);

}  // namespace veskar::win32
