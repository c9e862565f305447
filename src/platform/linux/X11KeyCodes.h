#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace veskar {

/// Physical keys and modifiers as an X11 server knows them.
namespace X11KeyCodes {

/// A physical key (0x70000 plus its USB HID keyboard usage) and its Linux input code.
struct EvdevKey {
    std::uint32_t physicalKey = 0;
    std::uint16_t evdevCode = 0;
};

/// Every physical key that can be part of a hotkey on X11, in usage order.
std::span<const EvdevKey> evdevKeys();

/// The X key code of a physical key: its Linux input code plus 8, as on every server with
/// evdev key codes (Xorg, Xwayland, Xvfb). Nothing for a key outside the table or beyond X's
/// 255 key codes (Fn).
std::optional<std::uint8_t> keycodeOf(std::uint32_t physicalKey);

/// The physical key at an X key code (its Linux input code plus 8); nothing for a key code
/// outside the table.
std::optional<std::uint32_t> physicalKeyOfKeycode(std::uint32_t keycode);

/// The X modifier bits that the server's modifier mapping gives the lock and modifier keys.
struct ModifierMasks {
    std::uint16_t alt = 1u << 3;  ///< Mod1 on almost every server
    std::uint16_t meta = 1u << 6;  ///< Mod4
    std::uint16_t numLock = 1u << 4;  ///< Mod2

    static constexpr std::uint16_t kShift = 1u << 0;
    static constexpr std::uint16_t kLock = 1u << 1;
    static constexpr std::uint16_t kControl = 1u << 2;
};

/// The masks of the server's modifier mapping: `rows` holds the key codes of each of the 8
/// modifiers (Shift, Lock, Control, Mod1..Mod5). A key not found keeps the usual mask.
ModifierMasks masksFromMapping(const std::vector<std::vector<std::uint8_t>>& rows);

/// The X modifier mask of `HotKeyModifier` bits; nothing when a modifier has no X counterpart
/// (Caps Lock is a lock, Fn never reaches X) or none is given.
std::optional<std::uint16_t> modifierMask(unsigned modifiers, const ModifierMasks& masks);

/// The masks to grab so the combination fires whatever the state of Caps Lock and Num Lock.
std::vector<std::uint16_t> lockVariants(std::uint16_t mask, const ModifierMasks& masks);

/// The modifiers of a key event's state that decide which combination it is: lock keys,
/// pointer buttons and the keyboard group left out.
std::uint16_t significantState(std::uint16_t state, const ModifierMasks& masks);

/// Tells a held key's automatic repeats from real presses: the server sends each repeat as a
/// release and a press with the same time stamp.
class RepeatFilter {
public:
    void released(std::uint8_t keycode, std::uint32_t time);
    /// Whether a press is the repeat of a key held down.
    bool isRepeat(std::uint8_t keycode, std::uint32_t time);

private:
    std::optional<std::pair<std::uint8_t, std::uint32_t>> m_lastRelease;
};

}  // namespace X11KeyCodes

}  // namespace veskar
