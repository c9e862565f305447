#pragma once

#include <cstdint>

namespace veskar {

/// A modifier key held with a system-wide hotkey; bits of `HotKeyBinding::modifiers`.
enum class HotKeyModifier : unsigned {
    alt = 1u << 0,
    capsLock = 1u << 1,
    control = 1u << 2,
    fn = 1u << 3,
    meta = 1u << 4,  ///< the Windows key (Super on Linux)
    shift = 1u << 5,
};

constexpr unsigned operator|(HotKeyModifier a, HotKeyModifier b)
{
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr unsigned operator|(unsigned a, HotKeyModifier b)
{
    return a | static_cast<unsigned>(b);
}

/// One system-wide key combination. Qt-free, so the Windows layer reads the same record.
struct HotKeyBinding {
    /// The physical key: 0x70000 plus its USB HID keyboard usage (A is 0x70004), or 0x12 for
    /// Fn, which has no keyboard usage.
    std::uint32_t key = 0;
    /// `HotKeyModifier` bits.
    unsigned modifiers = 0;

    constexpr bool has(HotKeyModifier modifier) const { return (modifiers & static_cast<unsigned>(modifier)) != 0; }
    bool operator==(const HotKeyBinding&) const = default;
};

/// What became of one hotkey registration.
enum class HotKeyOutcome {
    registered,  ///< the combination now reaches this application
    refused,  ///< the system refused it: another program, or an earlier entry of the same list, holds it
    unsupported,  ///< the key or a modifier cannot be part of a system-wide hotkey here, or no modifier is held
    unavailable,  ///< this session offers no system-wide hotkeys (a Wayland session, no display)
};

}  // namespace veskar
