#include "fakes/FakeHotKeys.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veskar {
namespace {

constexpr unsigned kCtrlAlt = HotKeyModifier::Control | HotKeyModifier::Alt;
const HotKeyBinding kStart{0x70017, kCtrlAlt};                            // Ctrl+Alt+T
const HotKeyBinding kView{0x70019, kCtrlAlt};                             // Ctrl+Alt+V
const HotKeyBinding kMode{0x70010, HotKeyModifier::Shift | HotKeyModifier::Meta};  // Shift+Win+M

TEST(HotKeys, ReplaceDropsTheOldRegistrationsAndReportsEachEntry)
{
    FakeHotKeys keys;
    keys.m_heldElsewhere = {kView};
    ASSERT_EQ(keys.replace({kStart, kView, kMode}),
        (QList<HotKeyOutcome>{HotKeyOutcome::Registered, HotKeyOutcome::Refused, HotKeyOutcome::Registered}));
    EXPECT_EQ(keys.m_registered.size(), 2u);

    // The latest list wins: nothing of the earlier one stays registered.
    ASSERT_EQ(keys.replace({kView}), QList<HotKeyOutcome>{HotKeyOutcome::Refused});
    EXPECT_TRUE(keys.m_registered.empty());
    EXPECT_EQ(keys.m_unregisterAlls, 2);

    ASSERT_TRUE(keys.replace({}).isEmpty());
    EXPECT_EQ(keys.m_unregisterAlls, 3);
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
    const Case cases[] = {
        {"a bare key", {bare, kStart}, {HotKeyOutcome::Unsupported, HotKeyOutcome::Registered}, 1},
        {"the same combination twice", {kStart, kMode, kStart},
            {HotKeyOutcome::Registered, HotKeyOutcome::Registered, HotKeyOutcome::Refused}, 2},
        {"a bare key twice", {bare, bare}, {HotKeyOutcome::Unsupported, HotKeyOutcome::Unsupported}, 0},
    };
    for (const Case& c : cases) {
        FakeHotKeys keys;
        EXPECT_EQ(keys.replace(c.bindings), c.outcomes) << c.what;
        EXPECT_EQ(keys.m_registered.size(), c.registered) << c.what;
    }
}

TEST(HotKeys, ASystemHeldCombinationRepeatedInTheListIsRefusedTwice)
{
    FakeHotKeys keys;
    keys.m_heldElsewhere = {kStart};
    EXPECT_EQ(keys.replace({kStart, kStart}), (QList<HotKeyOutcome>{HotKeyOutcome::Refused, HotKeyOutcome::Refused}));
}

TEST(HotKeys, WithoutSystemWideHotkeysEveryEntryIsUnavailable)
{
    FakeHotKeys keys;
    keys.m_available = false;
    EXPECT_EQ(keys.replace({kStart, HotKeyBinding{0x70017, 0}}),
        (QList<HotKeyOutcome>{HotKeyOutcome::Unavailable, HotKeyOutcome::Unavailable}));
    EXPECT_TRUE(keys.m_registered.empty());
}

TEST(HotKeys, ActivationNamesTheEntryOfTheCurrentList)
{
    FakeHotKeys keys;
    QSignalSpy spy(&keys, &HotKeys::activated);
    keys.replace({HotKeyBinding{0x70017, 0}, kMode});
    EXPECT_FALSE(keys.press(0));
    EXPECT_TRUE(keys.press(1));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

}  // namespace
}  // namespace veskar
