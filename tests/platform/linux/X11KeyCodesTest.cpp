#include "platform/linux/X11KeyCodes.h"
#include "platform/HotKeyBinding.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace X11KeyCodes;

TEST(X11KeyCodes, TableIsOrderedSoLookupsFindEveryRow)
{
    const auto keys = evdevKeys();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_LT(keys[i - 1].physicalKey, keys[i].physicalKey) << std::hex << keys[i].physicalKey;
    }
    for (const EvdevKey& k : keys) {
        EXPECT_EQ(keycodeOf(k.physicalKey), k.evdevCode + 8) << std::hex << k.physicalKey;
    }
}

TEST(X11KeyCodes, ATypedKeysKeycodeLeadsBackToItsPosition)
{
    // Two positions can share one Linux key (backslash and the non-US #): the key code then
    // reads as the first of them, which grabs the same key.
    for (const EvdevKey& k : evdevKeys()) {
        if (const auto keycode = keycodeOf(k.physicalKey)) {
            const auto physicalKey = physicalKeyOfKeycode(*keycode);
            ASSERT_TRUE(physicalKey.has_value()) << std::hex << k.physicalKey;
            EXPECT_EQ(keycodeOf(*physicalKey), keycode) << std::hex << k.physicalKey;
        }
    }
    EXPECT_EQ(physicalKeyOfKeycode(37), 0x700E0u);  // left Ctrl on an evdev server
    EXPECT_EQ(physicalKeyOfKeycode(45), 0x7000Eu);  // K
    for (const std::uint32_t keycode : {0u, 7u, 255u}) {
        EXPECT_FALSE(physicalKeyOfKeycode(keycode).has_value()) << keycode;
    }
}

TEST(X11KeyCodes, EveryKeyTheHotkeyPageNamesCanBeGrabbed)
{
    for (std::uint32_t usage = 0x04; usage <= 0xE7; ++usage) {
        const bool named =
            (usage <= 0x31) || (usage >= 0x33 && usage <= 0x45) || (usage >= 0x4A && usage <= 0x52) || usage >= 0xE0;
        if (named) {
            EXPECT_TRUE(keycodeOf(0x70000 + usage).has_value()) << std::hex << usage;
        }
    }
    // Fn has no key code an X server reports, nor do codes outside the keyboard page.
    for (const std::uint32_t code : {0x12u, 0x70000u, 0x70066u, 0x700E8u}) {
        EXPECT_FALSE(keycodeOf(code).has_value()) << std::hex << code;
    }
}

TEST(X11KeyCodes, ModifierMasksComeFromTheServersMapping)
{
    // Shift, Lock, Control, Mod1..Mod5 as a typical evdev server maps them.
    const std::vector<std::vector<std::uint8_t>> usual{{50, 62}, {66}, {37, 105}, {64, 108}, {77}, {}, {133, 134},
        {92}};
    const ModifierMasks masks = masksFromMapping(usual);
    EXPECT_EQ(masks.alt, 1u << 3);
    EXPECT_EQ(masks.numLock, 1u << 4);
    EXPECT_EQ(masks.meta, 1u << 6);

    // Num Lock moved to Mod3, Super on Mod2; Alt missing keeps Mod1.
    const std::vector<std::vector<std::uint8_t>> moved{{50}, {66}, {37}, {}, {133}, {77}, {}, {}};
    const ModifierMasks other = masksFromMapping(moved);
    EXPECT_EQ(other.alt, 1u << 3);
    EXPECT_EQ(other.numLock, 1u << 5);
    EXPECT_EQ(other.meta, 1u << 4);
}

TEST(X11KeyCodes, ModifiersMapToMasksAndLocksAreIgnored)
{
    const ModifierMasks masks;
    struct Case {
        unsigned modifiers;
        std::optional<std::uint16_t> mask;
    };
    const Case cases[] = {
        {HotKeyModifier::control | HotKeyModifier::alt, 0x0C},
        {HotKeyModifier::shift | HotKeyModifier::meta, 0x41},
        {HotKeyModifier::control | HotKeyModifier::capsLock, std::nullopt},
        {HotKeyModifier::alt | HotKeyModifier::fn, std::nullopt},
        {0u, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modifierMask(c.modifiers, masks), c.mask) << c.modifiers;
    }
    EXPECT_EQ(lockVariants(0x0C, masks), (std::vector<std::uint16_t>{0x0C, 0x0E, 0x1C, 0x1E}));
    // Caps Lock, Num Lock, a pointer button and the second keyboard group do not change the combination.
    EXPECT_EQ(significantState(0x0C | 0x02 | 0x10 | 0x100 | 0x2000, masks), 0x0C);
    EXPECT_EQ(significantState(0x0D, masks), 0x0D);
}

TEST(X11KeyCodes, OnlyAPressWithTheTimeOfTheLastReleaseIsARepeat)
{
    RepeatFilter filter;
    EXPECT_FALSE(filter.isRepeat(75, 1000));
    filter.released(75, 1500);
    EXPECT_TRUE(filter.isRepeat(75, 1500));  // automatic repeat: release and press at once
    filter.released(75, 1600);
    EXPECT_FALSE(filter.isRepeat(75, 1700));  // released, pressed again later
    filter.released(75, 1800);
    EXPECT_FALSE(filter.isRepeat(76, 1800));  // another key
    EXPECT_FALSE(filter.isRepeat(75, 1800));  // the release was used up by the other key
}

}  // namespace
}  // namespace veskar
