/*
 * Translates physical keys and modifier bits to and from the numbers an X11 server uses. One
 * table, sorted by usage, serves lookups in both directions. The masks that masksFromMapping
 * derives are passed back in to modifierMask, lockVariants and significantState, so a grab and the
 * events it brings must use the same masks. Only RepeatFilter keeps state between calls.
 */
#include "platform/linux/X11KeyCodes.h"

#include "platform/HotKeyBinding.h"

#include <algorithm>
#include <array>

namespace veskar::X11KeyCodes {

namespace {

// Takes the bare usage, so key(0x04, 30) is the entry for 0x70004. New entries must keep the
// table's ascending order, which keycodeOf's binary search relies on.
constexpr EvdevKey key(std::uint32_t usage, std::uint16_t code)
{
    return EvdevKey{0x70000 + usage, code};
}

// The Linux input codes of the keyboard page's usages, as the kernel's HID driver maps them.
constexpr auto kKeys = std::to_array<EvdevKey>({
    // letters A..Z
    key(0x04, 30),
    key(0x05, 48),
    key(0x06, 46),
    key(0x07, 32),
    key(0x08, 18),
    key(0x09, 33),
    key(0x0A, 34),
    key(0x0B, 35),
    key(0x0C, 23),
    key(0x0D, 36),
    key(0x0E, 37),
    key(0x0F, 38),
    key(0x10, 50),
    key(0x11, 49),
    key(0x12, 24),
    key(0x13, 25),
    key(0x14, 16),
    key(0x15, 19),
    key(0x16, 31),
    key(0x17, 20),
    key(0x18, 22),
    key(0x19, 47),
    key(0x1A, 17),
    key(0x1B, 45),
    key(0x1C, 21),
    key(0x1D, 44),
    // digits 1..9, 0
    key(0x1E, 2),
    key(0x1F, 3),
    key(0x20, 4),
    key(0x21, 5),
    key(0x22, 6),
    key(0x23, 7),
    key(0x24, 8),
    key(0x25, 9),
    key(0x26, 10),
    key(0x27, 11),
    // Enter, Escape, Backspace, Tab, Space
    key(0x28, 28),
    key(0x29, 1),
    key(0x2A, 14),
    key(0x2B, 15),
    key(0x2C, 57),
    // - = [ ] \ (non-US #) ; ' ` , . /
    key(0x2D, 12),
    key(0x2E, 13),
    key(0x2F, 26),
    key(0x30, 27),
    key(0x31, 43),
    key(0x32, 43),
    key(0x33, 39),
    key(0x34, 40),
    key(0x35, 41),
    key(0x36, 51),
    key(0x37, 52),
    key(0x38, 53),
    // Caps Lock, F1..F12
    key(0x39, 58),
    key(0x3A, 59),
    key(0x3B, 60),
    key(0x3C, 61),
    key(0x3D, 62),
    key(0x3E, 63),
    key(0x3F, 64),
    key(0x40, 65),
    key(0x41, 66),
    key(0x42, 67),
    key(0x43, 68),
    key(0x44, 87),
    key(0x45, 88),
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    key(0x46, 99),
    key(0x47, 70),
    key(0x48, 119),
    key(0x49, 110),
    key(0x4A, 102),
    key(0x4B, 104),
    key(0x4C, 111),
    key(0x4D, 107),
    key(0x4E, 109),
    // arrows: right, left, down, up
    key(0x4F, 106),
    key(0x50, 105),
    key(0x51, 108),
    key(0x52, 103),
    // Num Lock and the keypad: / * - + Enter 1..9 0 .
    key(0x53, 69),
    key(0x54, 98),
    key(0x55, 55),
    key(0x56, 74),
    key(0x57, 78),
    key(0x58, 96),
    key(0x59, 79),
    key(0x5A, 80),
    key(0x5B, 81),
    key(0x5C, 75),
    key(0x5D, 76),
    key(0x5E, 77),
    key(0x5F, 71),
    key(0x60, 72),
    key(0x61, 73),
    key(0x62, 82),
    key(0x63, 83),
    // the key between left Shift and Z on ISO keyboards, the context-menu key
    key(0x64, 86),
    key(0x65, 127),
    // F13..F24
    key(0x68, 183),
    key(0x69, 184),
    key(0x6A, 185),
    key(0x6B, 186),
    key(0x6C, 187),
    key(0x6D, 188),
    key(0x6E, 189),
    key(0x6F, 190),
    key(0x70, 191),
    key(0x71, 192),
    key(0x72, 193),
    key(0x73, 194),
    // left Ctrl, Shift, Alt, Super; right Ctrl, Shift, Alt, Super
    key(0xE0, 29),
    key(0xE1, 42),
    key(0xE2, 56),
    key(0xE3, 125),
    key(0xE4, 97),
    key(0xE5, 54),
    key(0xE6, 100),
    key(0xE7, 126),
});

constexpr std::uint8_t kEvdevOffset = 8;

// The modifier row (0..7) holding the key code; nothing when no row has it.
std::optional<std::size_t> rowOf(const std::vector<std::vector<std::uint8_t>>& rows, std::uint8_t keycode)
{
    // The first row wins when a key code sits in several.
    for (std::size_t row = 0; row < rows.size() && row < 8; ++row) {
        if (std::find(rows[row].begin(), rows[row].end(), keycode) != rows[row].end()) {
            return row;
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const EvdevKey> evdevKeys()
{
    return kKeys;
}

std::optional<std::uint8_t> keycodeOf(std::uint32_t physicalKey)
{
    const auto it = std::lower_bound(kKeys.begin(), kKeys.end(), physicalKey,
        [](const EvdevKey& k, std::uint32_t code) { return k.physicalKey < code; });
    // For a missing key the search lands on the next larger entry, hence the equality test. For A,
    // 0x70004, the code 30 gives 38.
    if (it == kKeys.end() || it->physicalKey != physicalKey || it->evdevCode + kEvdevOffset > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(it->evdevCode + kEvdevOffset);
}

std::optional<std::uint32_t> physicalKeyOfKeycode(std::uint32_t keycode)
{
    if (keycode < kEvdevOffset) {
        return std::nullopt;
    }
    const std::uint32_t evdevCode = keycode - kEvdevOffset;
    // Two usages share code 43, so key code 51 gives 0x70031, the first in the table, and never
    // 0x70032.
    const auto it =
        std::find_if(kKeys.begin(), kKeys.end(), [evdevCode](const EvdevKey& k) { return k.evdevCode == evdevCode; });
    if (it == kKeys.end()) {
        return std::nullopt;
    }
    return it->physicalKey;
}

ModifierMasks masksFromMapping(const std::vector<std::vector<std::uint8_t>>& rows)
{
    ModifierMasks masks;
    const auto maskOf = [&](std::uint32_t physicalKey, std::uint16_t fallback) {
        const auto keycode = keycodeOf(physicalKey);
        // Left Alt has key code 64; found in row 3 it gives 1 << 3 = 8. A key missing from the
        // rows, or found first in Shift, Lock or Control (rows 0 to 2), keeps the fallback.
        const auto row = keycode ? rowOf(rows, *keycode) : std::nullopt;
        // Only Mod1..Mod5 can stand for these keys.
        return row && *row >= 3 ? static_cast<std::uint16_t>(1u << *row) : fallback;
    };
    masks.alt = maskOf(0x700E2, masks.alt);
    masks.meta = maskOf(0x700E3, masks.meta);
    masks.numLock = maskOf(0x70053, masks.numLock);
    return masks;
}

std::optional<std::uint16_t> modifierMask(unsigned modifiers, const ModifierMasks& masks)
{
    // A binding without modifiers gives nothing rather than mask 0, so a bare key is never grabbed
    // through this mask.
    if (modifiers == 0 || (modifiers & (HotKeyModifier::capsLock | HotKeyModifier::fn)) != 0) {
        return std::nullopt;
    }
    std::uint16_t mask = 0;
    const std::pair<HotKeyModifier, std::uint16_t> map[] = {{HotKeyModifier::alt, masks.alt},
        {HotKeyModifier::control, ModifierMasks::kControl}, {HotKeyModifier::shift, ModifierMasks::kShift},
        {HotKeyModifier::meta, masks.meta}};
    // With the default masks, Control and Alt give 4 | 8 = 12.
    for (const auto& [modifier, bit] : map) {
        if ((modifiers & static_cast<unsigned>(modifier)) != 0) {
            mask |= bit;
        }
    }
    return mask;
}

std::vector<std::uint16_t> lockVariants(std::uint16_t mask, const ModifierMasks& masks)
{
    // X matches a grab's modifiers exactly, so each lock state needs its own grab, and its own
    // release later. Mask 12 with Num Lock at 16 gives 12, 14, 28 and 30.
    return {mask, static_cast<std::uint16_t>(mask | ModifierMasks::kLock),
        static_cast<std::uint16_t>(mask | masks.numLock),
        static_cast<std::uint16_t>(mask | ModifierMasks::kLock | masks.numLock)};
}

std::uint16_t significantState(std::uint16_t state, const ModifierMasks& masks)
{
    constexpr std::uint16_t kModifierBits = 0xFF;
    // The low eight bits are the modifiers; pointer buttons start at bit 8. Control, Alt, Num Lock
    // and the first button, 0x11C, come down to 0x0C, which compares directly with a result of
    // modifierMask.
    return state & kModifierBits & ~(ModifierMasks::kLock | masks.numLock);
}

void RepeatFilter::released(std::uint8_t keycode, std::uint32_t time)
{
    // Only the latest release is kept, so events must be passed in the order they arrive.
    m_lastRelease = std::make_pair(keycode, time);
}

bool RepeatFilter::isRepeat(std::uint8_t keycode, std::uint32_t time)
{
    const bool repeat = m_lastRelease && m_lastRelease->first == keycode && m_lastRelease->second == time;
    // Each press uses up the stored release, whichever key it was for. A release of key 38 at time
    // 1000 and its press at 1000 make a repeat; a press at 1005 does not.
    m_lastRelease.reset();
    return repeat;
}

}  // namespace veskar::X11KeyCodes
