/*
 * Checks registration and activation of system-wide hotkeys through a fake. Each replace() drops
 * the whole earlier list, tries the new one and returns one outcome per entry in the same order;
 * press() then activates an entry by its index in that list.
 */
#include "fakes/FakeHotKeys.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veskar {
namespace {

constexpr unsigned kCtrlAlt = HotKeyModifier::control | HotKeyModifier::alt;
const HotKeyBinding kStart{0x70017, kCtrlAlt};  // Ctrl+Alt+T
const HotKeyBinding kView{0x70019, kCtrlAlt};  // Ctrl+Alt+V
const HotKeyBinding kMode{0x70010, HotKeyModifier::shift | HotKeyModifier::meta};  // Shift+Win+M

TEST(HotKeys, ReplaceDropsTheOldRegistrationsAndReportsEachEntry)
{
    FakeHotKeys keys;
    // Acts as if another program already owned this combination.
    keys.heldElsewhere = {kView};
    ASSERT_EQ(keys.replace({kStart, kView, kMode}),
        (QList<HotKeyOutcome>{HotKeyOutcome::registered, HotKeyOutcome::refused, HotKeyOutcome::registered}));
    EXPECT_EQ(keys.registered.size(), 2u);

    // The latest list wins: nothing of the earlier one stays registered.
    ASSERT_EQ(keys.replace({kView}), QList<HotKeyOutcome>{HotKeyOutcome::refused});
    EXPECT_TRUE(keys.registered.empty());
    // The first replace() also clears, although nothing was registered yet, so two calls give 2
    // and the empty list below gives 3.
    EXPECT_EQ(keys.unregisterAlls, 2);

    ASSERT_TRUE(keys.replace({}).isEmpty());
    EXPECT_EQ(keys.unregisterAlls, 3);
}

TEST(HotKeys, EntriesThatCannotBeSystemWideAreNotRegistered)
{
    struct Case {
        const char* what;
        QList<HotKeyBinding> bindings;
        QList<HotKeyOutcome> outcomes;
        std::size_t registered;
    };
    const HotKeyBinding bare{0x70017, 0};
    // The first of two equal combinations wins and the repeat is refused, so three entries leave
    // two registrations. A bare key is unsupported both times, never refused as a repeat.
    const Case cases[] = {
        {"a bare key", {bare, kStart}, {HotKeyOutcome::unsupported, HotKeyOutcome::registered}, 1},
        {"the same combination twice", {kStart, kMode, kStart},
            {HotKeyOutcome::registered, HotKeyOutcome::registered, HotKeyOutcome::refused}, 2},
        {"a bare key twice", {bare, bare}, {HotKeyOutcome::unsupported, HotKeyOutcome::unsupported}, 0},
    };
    for (const Case& c : cases) {
        FakeHotKeys keys;
        EXPECT_EQ(keys.replace(c.bindings), c.outcomes) << c.what;
        EXPECT_EQ(keys.registered.size(), c.registered) << c.what;
    }
}

TEST(HotKeys, ASystemHeldCombinationRepeatedInTheListIsRefusedTwice)
{
    FakeHotKeys keys;
    keys.heldElsewhere = {kStart};
    EXPECT_EQ(keys.replace({kStart, kStart}), (QList<HotKeyOutcome>{HotKeyOutcome::refused, HotKeyOutcome::refused}));
}

// Availability comes before the other checks: the bare key is reported as unavailable too, not as
// unsupported.
TEST(HotKeys, WithoutSystemWideHotkeysEveryEntryIsUnavailable)
{
    FakeHotKeys keys;
    keys.isAvailable = false;
    EXPECT_EQ(keys.replace({kStart, HotKeyBinding{0x70017, 0}}),
        (QList<HotKeyOutcome>{HotKeyOutcome::unavailable, HotKeyOutcome::unavailable}));
    EXPECT_TRUE(keys.registered.empty());
}

TEST(HotKeys, ActivationNamesTheEntryOfTheCurrentList)
{
    FakeHotKeys keys;
    QSignalSpy spy(&keys, &HotKeys::activated);
    // The unsupported entry keeps its place, so kMode is activated as index 1 although it is the
    // only one registered.
    keys.replace({HotKeyBinding{0x70017, 0}, kMode});
    EXPECT_FALSE(keys.press(0));
    EXPECT_TRUE(keys.press(1));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

}  // namespace
}  // namespace veskar
