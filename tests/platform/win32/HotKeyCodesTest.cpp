#include "platform/win32/HotKeyCodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace veskar::win32 {
namespace {

TEST(WindowsKeys, TableIsOrderedSoLookupsFindEveryRow)
{
    const auto keys = windowsKeys();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_LT(keys[i - 1].physicalKey, keys[i].physicalKey) << std::hex << keys[i].physicalKey;
    }
    for (const WindowsKey& k : keys) {
        const auto found = windowsKeyOf(k.physicalKey);
        ASSERT_TRUE(found.has_value()) << std::hex << k.physicalKey;
        EXPECT_EQ(found->virtualKey, k.virtualKey);
    }
}

TEST(WindowsKeys, EveryKeyTheHotkeyPageNamesCanBeRegistered)
{
    std::vector<std::uint32_t> usages;
    const auto range = [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t u = from; u <= to; ++u) {
            usages.push_back(u);
        }
    };
    range(0x04, 0x31);
    range(0x33, 0x45);
    range(0x4A, 0x52);
    range(0xE0, 0xE7);
    for (const std::uint32_t usage : usages) {
        EXPECT_TRUE(windowsKeyOf(0x70000 + usage).has_value()) << std::hex << usage;
    }
}

TEST(WindowsKeys, KnownPositions)
{
    struct Case {
        std::uint32_t physicalKey;
        std::uint16_t scanCode;
        std::uint8_t virtualKey;
        bool followsLayout;
    };
    const Case cases[] = {
        {0x70004, 0x1E, 'A', true},  // A
        {0x70014, 0x10, 'Q', true},  // Q
        {0x70027, 0x0B, '0', true},  // 0
        {0x70029, 0x01, 0x1B, false},  // Escape
        {0x70032, 0x2B, 0xDC, true},  // non-US #, where \ is on US keyboards
        {0x70035, 0x29, 0xC0, true},  // `
        {0x70045, 0x58, 0x7B, false},  // F12
        {0x7004A, 0xE047, 0x24, false},  // Home
        {0x7004C, 0xE053, 0x2E, false},  // Delete
        {0x70052, 0xE048, 0x26, false},  // Up
        {0x70062, 0x52, 0x60, false},  // keypad 0
        {0x70064, 0x56, 0xE2, true},  // ISO key beside left Shift
        {0x70073, 0x76, 0x87, false},  // F24
        {0x700E4, 0xE01D, 0x11, false},  // right Ctrl
        {0x700E7, 0xE05C, 0x5C, false},  // right Windows key
    };
    for (const Case& c : cases) {
        const auto k = windowsKeyOf(c.physicalKey);
        ASSERT_TRUE(k.has_value()) << std::hex << c.physicalKey;
        EXPECT_EQ(k->scanCode, c.scanCode) << std::hex << c.physicalKey;
        EXPECT_EQ(k->virtualKey, c.virtualKey) << std::hex << c.physicalKey;
        EXPECT_EQ(k->followsLayout, c.followsLayout) << std::hex << c.physicalKey;
    }
    // Fn never reaches Windows as a key; neither do codes outside the keyboard page.
    for (const std::uint32_t code : {0x12u, 0x70000u, 0x70003u, 0x70066u, 0x700E8u, 0x80004u}) {
        EXPECT_FALSE(windowsKeyOf(code).has_value()) << std::hex << code;
    }
}

TEST(WindowsKeys, ATypedKeysScanCodeLeadsBackToItsPosition)
{
    // Every position of the table, read back from the scan code a key message carries. Two
    // positions can share one key (backslash and the non-US #): the code then reads as the first
    // of them, which has the same scan code.
    for (const WindowsKey& k : windowsKeys()) {
        const std::uint32_t native = (k.scanCode & 0xFF) | ((k.scanCode & 0xFF00) != 0 ? 0x100 : 0);
        const auto physicalKey = physicalKeyOfScanCode(scanCodeOfKeyMessage(native));
        ASSERT_TRUE(physicalKey.has_value()) << std::hex << k.scanCode;
        EXPECT_EQ(windowsKeyOf(*physicalKey)->scanCode, k.scanCode) << std::hex << k.scanCode;
    }
    struct Case {
        std::uint32_t native;  // scan code field with the extended flag as 0x100
        std::optional<std::uint32_t> physicalKey;
    };
    const Case cases[] = {
        {0x1D, 0x700E0},  // left Ctrl
        {0x11D, 0x700E4},  // right Ctrl: the same scan code, extended
        {0x1E, 0x70004},  // A
        {0x147, 0x7004A},  // Home on the arrow block
        {0x47, 0x7005F},  // keypad 7, which shares Home's scan code without the flag
        {0x0, std::nullopt}, {0x7F, std::nullopt},  // a scan code no key of the table sends
    };
    for (const Case& c : cases) {
        EXPECT_EQ(physicalKeyOfScanCode(scanCodeOfKeyMessage(c.native)), c.physicalKey) << std::hex << c.native;
    }
}

TEST(WindowsKeys, LayoutDecidesOnlyForKeysThatFollowIt)
{
    const WindowsKey a = *windowsKeyOf(0x70004);
    const WindowsKey home = *windowsKeyOf(0x7004A);
    EXPECT_EQ(virtualKeyToRegister(a, 'Q'), 'Q');  // French layout: the A position types Q
    EXPECT_EQ(virtualKeyToRegister(a, 0), 'A');  // the layout knows no key there
    EXPECT_EQ(virtualKeyToRegister(home, 0x67), 0x24);
}

TEST(WindowsModifiers, MapsToRegisterHotKeyFlagsWithoutRepeat)
{
    struct Case {
        unsigned modifiers;
        std::optional<unsigned> flags;
    };
    const Case cases[] = {
        {HotKeyModifier::control | HotKeyModifier::alt, 0x4003u},
        {static_cast<unsigned>(HotKeyModifier::shift), 0x4004u},
        {static_cast<unsigned>(HotKeyModifier::meta), 0x4008u},
        {HotKeyModifier::alt | HotKeyModifier::control | HotKeyModifier::shift | HotKeyModifier::meta, 0x400Fu},
        {HotKeyModifier::control | HotKeyModifier::capsLock, std::nullopt},
        {HotKeyModifier::alt | HotKeyModifier::fn, std::nullopt},
        {0u, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsModifiers(c.modifiers), c.flags) << c.modifiers;
    }
}

TEST(WindowsHotKeyMessage, OnlyHotKeyMessagesCarryAnIdentifier)
{
    EXPECT_EQ(hotKeyIdOf(0x0312, 7), 7);
    EXPECT_FALSE(hotKeyIdOf(0x0100, 7).has_value());  // a plain key press
}

}  // namespace
}  // namespace veskar::win32
