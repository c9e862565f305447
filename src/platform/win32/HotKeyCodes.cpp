/*
 * Translates between physical key codes, set-1 scan codes, virtual keys and the numbers
 * RegisterHotKey uses, with one constant table behind the key lookups. A binding is prepared by
 * finding the row of its physical key, choosing between the row's virtual key and the one the
 * active layout gives, and turning the modifier bits into flags. Key messages go the other way:
 * their scan code is normalised to the table's form and then searched for. Nothing here calls
 * Windows or keeps changing state, so the caller supplies the layout's answer.
 */
#include "platform/win32/HotKeyCodes.h"

#include <algorithm>
#include <array>

namespace veskar::win32 {

namespace {

// The HID keyboard page (7) in the upper 16 bits; a row's usage is added to it, so usage 0x04
// becomes 0x70004.
constexpr std::uint32_t kPage = 0x70000;

// Builds one table row from the bare usage. The layout flag defaults to false, so a row whose
// virtual key moves with the layout has to pass true, or the US virtual key is registered on every
// layout.
constexpr WindowsKey key(std::uint32_t usage, std::uint16_t scan, std::uint8_t vk, bool followsLayout = false)
{
    return WindowsKey{kPage + usage, scan, vk, followsLayout};
}

// Scan codes are the PC keyboard's set 1; virtual keys those of the US layout.
constexpr auto kKeys = std::to_array<WindowsKey>({
    // letters A..Z
    key(0x04, 0x1E, 'A', true),
    key(0x05, 0x30, 'B', true),
    key(0x06, 0x2E, 'C', true),
    key(0x07, 0x20, 'D', true),
    key(0x08, 0x12, 'E', true),
    key(0x09, 0x21, 'F', true),
    key(0x0A, 0x22, 'G', true),
    key(0x0B, 0x23, 'H', true),
    key(0x0C, 0x17, 'I', true),
    key(0x0D, 0x24, 'J', true),
    key(0x0E, 0x25, 'K', true),
    key(0x0F, 0x26, 'L', true),
    key(0x10, 0x32, 'M', true),
    key(0x11, 0x31, 'N', true),
    key(0x12, 0x18, 'O', true),
    key(0x13, 0x19, 'P', true),
    key(0x14, 0x10, 'Q', true),
    key(0x15, 0x13, 'R', true),
    key(0x16, 0x1F, 'S', true),
    key(0x17, 0x14, 'T', true),
    key(0x18, 0x16, 'U', true),
    key(0x19, 0x2F, 'V', true),
    key(0x1A, 0x11, 'W', true),
    key(0x1B, 0x2D, 'X', true),
    key(0x1C, 0x15, 'Y', true),
    key(0x1D, 0x2C, 'Z', true),
    // digits 1..9, 0
    key(0x1E, 0x02, '1', true),
    key(0x1F, 0x03, '2', true),
    key(0x20, 0x04, '3', true),
    key(0x21, 0x05, '4', true),
    key(0x22, 0x06, '5', true),
    key(0x23, 0x07, '6', true),
    key(0x24, 0x08, '7', true),
    key(0x25, 0x09, '8', true),
    key(0x26, 0x0A, '9', true),
    key(0x27, 0x0B, '0', true),
    // Enter, Escape, Backspace, Tab, Space
    key(0x28, 0x1C, 0x0D),
    key(0x29, 0x01, 0x1B),
    key(0x2A, 0x0E, 0x08),
    key(0x2B, 0x0F, 0x09),
    key(0x2C, 0x39, 0x20),
    // - = [ ] \ (non-US #) ; ' ` , . /
    key(0x2D, 0x0C, 0xBD, true),
    key(0x2E, 0x0D, 0xBB, true),
    key(0x2F, 0x1A, 0xDB, true),
    key(0x30, 0x1B, 0xDD, true),
    key(0x31, 0x2B, 0xDC, true),
    key(0x32, 0x2B, 0xDC, true),
    key(0x33, 0x27, 0xBA, true),
    key(0x34, 0x28, 0xDE, true),
    key(0x35, 0x29, 0xC0, true),
    key(0x36, 0x33, 0xBC, true),
    key(0x37, 0x34, 0xBE, true),
    key(0x38, 0x35, 0xBF, true),
    // Caps Lock, F1..F12
    key(0x39, 0x3A, 0x14),
    key(0x3A, 0x3B, 0x70),
    key(0x3B, 0x3C, 0x71),
    key(0x3C, 0x3D, 0x72),
    key(0x3D, 0x3E, 0x73),
    key(0x3E, 0x3F, 0x74),
    key(0x3F, 0x40, 0x75),
    key(0x40, 0x41, 0x76),
    key(0x41, 0x42, 0x77),
    key(0x42, 0x43, 0x78),
    key(0x43, 0x44, 0x79),
    key(0x44, 0x57, 0x7A),
    key(0x45, 0x58, 0x7B),
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    key(0x46, 0xE037, 0x2C),
    key(0x47, 0x46, 0x91),
    key(0x48, 0x45, 0x13),
    key(0x49, 0xE052, 0x2D),
    key(0x4A, 0xE047, 0x24),
    key(0x4B, 0xE049, 0x21),
    key(0x4C, 0xE053, 0x2E),
    key(0x4D, 0xE04F, 0x23),
    key(0x4E, 0xE051, 0x22),
    // arrows: right, left, down, up
    key(0x4F, 0xE04D, 0x27),
    key(0x50, 0xE04B, 0x25),
    key(0x51, 0xE050, 0x28),
    key(0x52, 0xE048, 0x26),
    // Num Lock and the keypad: / * - + Enter 1..9 0 .
    key(0x53, 0xE045, 0x90),
    key(0x54, 0xE035, 0x6F),
    key(0x55, 0x37, 0x6A),
    key(0x56, 0x4A, 0x6D),
    key(0x57, 0x4E, 0x6B),
    key(0x58, 0xE01C, 0x0D),
    key(0x59, 0x4F, 0x61),
    key(0x5A, 0x50, 0x62),
    key(0x5B, 0x51, 0x63),
    key(0x5C, 0x4B, 0x64),
    key(0x5D, 0x4C, 0x65),
    key(0x5E, 0x4D, 0x66),
    key(0x5F, 0x47, 0x67),
    key(0x60, 0x48, 0x68),
    key(0x61, 0x49, 0x69),
    key(0x62, 0x52, 0x60),
    key(0x63, 0x53, 0x6E),
    // the key between left Shift and Z on ISO keyboards, the context-menu key
    key(0x64, 0x56, 0xE2, true),
    key(0x65, 0xE05D, 0x5D),
    // F13..F24
    key(0x68, 0x64, 0x7C),
    key(0x69, 0x65, 0x7D),
    key(0x6A, 0x66, 0x7E),
    key(0x6B, 0x67, 0x7F),
    key(0x6C, 0x68, 0x80),
    key(0x6D, 0x69, 0x81),
    key(0x6E, 0x6A, 0x82),
    key(0x6F, 0x6B, 0x83),
    key(0x70, 0x6C, 0x84),
    key(0x71, 0x6D, 0x85),
    key(0x72, 0x6E, 0x86),
    key(0x73, 0x76, 0x87),
    // left and right Ctrl, Shift, Alt, Windows key. RegisterHotKey matches Ctrl, Shift and
    // Alt only by their common virtual keys.
    key(0xE0, 0x1D, 0x11),
    key(0xE1, 0x2A, 0x10),
    key(0xE2, 0x38, 0x12),
    key(0xE3, 0xE05B, 0x5B),
    key(0xE4, 0xE01D, 0x11),
    key(0xE5, 0x36, 0x10),
    key(0xE6, 0xE038, 0x12),
    key(0xE7, 0xE05C, 0x5C),
});

// Values of the Win32 MOD_* flags and of WM_HOTKEY. They are passed to and compared with what
// Windows uses unchanged, so they must equal the system's own numbers.
constexpr unsigned kModAlt = 0x0001;
constexpr unsigned kModControl = 0x0002;
constexpr unsigned kModShift = 0x0004;
constexpr unsigned kModWin = 0x0008;
constexpr unsigned kModNoRepeat = 0x4000;
constexpr unsigned kWmHotKey = 0x0312;

}  // namespace

// The span refers to the constant table, so it stays valid for the whole run of the program.
std::span<const WindowsKey> windowsKeys()
{
    return kKeys;
}

std::optional<WindowsKey> windowsKeyOf(std::uint32_t physicalKey)
{
    // The binary search relies on the rows being in ascending order of physical key; a row
    // inserted out of order could make itself or others impossible to find.
    const auto it = std::lower_bound(kKeys.begin(), kKeys.end(), physicalKey,
        [](const WindowsKey& k, std::uint32_t code) { return k.physicalKey < code; });
    // The search stops at the first row that is not smaller, which need not be the key asked for:
    // 0x70066 falls into the gap after 0x70065 and lands on 0x70068, so equality is checked too. A
    // code above 0x700E7 reaches the end.
    if (it == kKeys.end() || it->physicalKey != physicalKey) {
        return std::nullopt;
    }
    return *it;
}

std::optional<std::uint32_t> physicalKeyOfScanCode(std::uint16_t scanCode)
{
    // The table is not sorted by scan code, hence the linear search. Where two rows share a code
    // the earlier one wins: 0x2B stands at usages 0x31 and 0x32 and gives 0x70031.
    const auto it =
        std::find_if(kKeys.begin(), kKeys.end(), [scanCode](const WindowsKey& k) { return k.scanCode == scanCode; });
    // Zero is turned away on its own account, as it names no key position.
    if (scanCode == 0 || it == kKeys.end()) {
        return std::nullopt;
    }
    return it->physicalKey;
}

std::uint16_t scanCodeOfKeyMessage(std::uint32_t nativeScanCode)
{
    constexpr std::uint32_t kExtendedFlag = 0x100;
    constexpr std::uint16_t kExtendedPrefix = 0xE000;
    // Only the low byte is the position; the extended flag lies above it and becomes the 0xE0
    // prefix. So 0x11D is cut to 0x1D and then becomes 0xE01D, while a plain 0x1D, the left
    // Control key, stays as it is.
    const auto code = static_cast<std::uint16_t>(nativeScanCode & 0xFF);
    return (nativeScanCode & kExtendedFlag) != 0 ? static_cast<std::uint16_t>(kExtendedPrefix | code) : code;
}

std::uint8_t virtualKeyToRegister(const WindowsKey& key, std::uint8_t layoutVirtualKey)
{
    // The layout's key counts only when the row follows the layout and the layout has a key there.
    // On a French layout scan code 0x10 gives 'A' in place of the table's 'Q'; Enter keeps 0x0D
    // whatever the layout reports.
    return key.followsLayout && layoutVirtualKey != 0 ? layoutVirtualKey : key.virtualKey;
}

std::optional<unsigned> windowsModifiers(unsigned modifiers)
{
    // One modifier without a counterpart rejects the whole combination. Dropping just that bit
    // would register a different, shorter combination than the one asked for.
    if (modifiers == 0 || (modifiers & (HotKeyModifier::capsLock | HotKeyModifier::fn)) != 0) {
        return std::nullopt;
    }
    // Starts from the no-repeat flag and adds one flag per modifier: Control with Shift gives
    // 0x4000 | 0x0002 | 0x0004 = 0x4006.
    unsigned flags = kModNoRepeat;
    const std::pair<HotKeyModifier, unsigned> map[] = {{HotKeyModifier::alt, kModAlt},
        {HotKeyModifier::control, kModControl}, {HotKeyModifier::shift, kModShift}, {HotKeyModifier::meta, kModWin}};
    for (const auto& [modifier, flag] : map) {
        if ((modifiers & static_cast<unsigned>(modifier)) != 0) {
            flags |= flag;
        }
    }
    return flags;
}

std::optional<int> hotKeyIdOf(unsigned message, std::uintptr_t wParam)
{
    // The message number is checked first because wParam holds the hotkey identifier only in
    // WM_HOTKEY and means something else in other messages.
    if (message != kWmHotKey) {
        return std::nullopt;
    }
    return static_cast<int>(wParam);
}

}  // namespace veskar::win32
