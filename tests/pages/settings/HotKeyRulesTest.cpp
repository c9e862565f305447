/*
 * Checks the hotkey rules as plain functions on records and key events, with no widgets involved.
 * Key events first update the set of held keys, and the recording step then turns the pressed key
 * and that set into a new record. Finished records go on to the other rules: the text for a row,
 * the decision whether to store, and whether the system can register them. Most checks are tables
 * of named cases, so a failure prints the case it came from.
 */
#include "pages/settings/HotKeyRules.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using HotKeyRules::KeyEvent;

// Key values in the form the rules take them, not X key codes.
constexpr int kA = 0x70004;
constexpr int kK = 0x7000E;
constexpr int kCapsLock = 0x70039;
constexpr int kFn = 0x12;
constexpr int kLeftControl = 0x700E0;
constexpr int kLeftShift = 0x700E1;
constexpr int kLeftAlt = 0x700E2;
// The right and left control keys have different values, 0x700E4 and 0x700E0, but both stand for
// the one control modifier.
constexpr int kRightControl = 0x700E4;
constexpr int kLeftMeta = 0x700E3;

// The modifiers are a set, so the order in which a case lists them has no effect on comparing
// records.
HotKeyAction recordOf(HotAction action, std::optional<int> key, std::set<KeyboardModifier> modifiers)
{
    HotKeyAction record;
    record.action = action;
    record.key = key;
    record.modifiers = std::move(modifiers);
    return record;
}

// Plays key events through the held keys and the recorder's step, as the dialog does.
struct Recording {
    // Starts as view with no key. Playing events changes the key and the modifiers but keeps the
    // action, which is why the expected records below are for view.
    HotKeyAction edited = recordOf(HotAction::view, std::nullopt, {});
    HotKeyRules::HeldKeys held;

    // Returns whether the event produced a record; when it did not, the edited one stays as it
    // was. The held keys are updated first, so the set already contains the key going down. With
    // Control held and K pressed, recorded() sees both and returns K with control.
    bool play(KeyEvent::Kind kind, int key)
    {
        const KeyEvent event{kind, key};
        held.apply(event);
        const std::optional<HotKeyAction> next = HotKeyRules::recorded(edited, event, held.keys());
        if (next) {
            edited = *next;
        }
        return next.has_value();
    }
    void down(std::initializer_list<int> keys)
    {
        for (const int key : keys) {
            play(KeyEvent::Kind::down, key);
        }
    }
};

TEST(HotKeyRulesTest, SubtitleNamesModifiersInOrderThenTheKey)
{
    // Loaded up front so that the expected English texts do not depend on a locale set by another
    // test.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    const QString none = QStringLiteral("No HotKey");
    struct Case {
        const char* name;
        HotKeyAction record;
        QString text;
    };
    // Modifiers are joined by spaces and the key follows a plus sign. The set given in the order
    // shift, meta, alt, capsLock, fn still reads ALT CAPSLOCK FN WIN SHIFT. Without a key the
    // caller's placeholder is returned, even if modifiers are present.
    const Case cases[] = {
        {"no key", recordOf(HotAction::start, std::nullopt, {KeyboardModifier::control}), none},
        {"key alone", recordOf(HotAction::start, kA, {}), QStringLiteral("A")},
        {"control and shift", recordOf(HotAction::start, kK, {KeyboardModifier::control, KeyboardModifier::shift}),
            QStringLiteral("CTRL SHIFT+K")},
        {"every modifier by its first key",
            recordOf(HotAction::tun, kA,
                {KeyboardModifier::shift, KeyboardModifier::meta, KeyboardModifier::alt, KeyboardModifier::capsLock,
                    KeyboardModifier::fn}),
            QStringLiteral("ALT CAPSLOCK FN WIN SHIFT+A")},
        {"a key outside the table", recordOf(HotAction::start, 0x70200, {KeyboardModifier::alt}),
            QStringLiteral("ALT+Unknown")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotKeyRules::subtitle(c.record, none), c.text) << c.name;
    }
}

TEST(HotKeyRulesTest, TheRecorderTakesTheLastKeyWithTheModifiersHeld)
{
    struct Case {
        const char* name;
        std::vector<std::pair<KeyEvent::Kind, int>> events;
        HotKeyAction expected;
    };
    const auto down = KeyEvent::Kind::down;
    const auto up = KeyEvent::Kind::up;
    const auto repeat = KeyEvent::Kind::repeat;
    // A key never counts as its own modifier. Left control down gives that key with no modifiers;
    // left shift down next replaces it with shift, and control, still held, becomes the modifier.
    // Right control pressed while left is held gives no modifiers, because both belong to control.
    // The last case records A from a repeat alone, without a down event before it.
    const Case cases[] = {
        {"a modifier alone is the key", {{down, kLeftControl}}, recordOf(HotAction::view, kLeftControl, {})},
        {"control then shift gives shift with control", {{down, kLeftControl}, {down, kLeftShift}},
            recordOf(HotAction::view, kLeftShift, {KeyboardModifier::control})},
        {"control, alt, K in the modifiers' order", {{down, kLeftControl}, {down, kLeftAlt}, {down, kK}},
            recordOf(HotAction::view, kK, {KeyboardModifier::alt, KeyboardModifier::control})},
        {"a released modifier no longer counts", {{down, kLeftControl}, {up, kLeftControl}, {down, kK}},
            recordOf(HotAction::view, kK, {})},
        {"key up changes nothing", {{down, kLeftControl}, {down, kK}, {up, kK}, {up, kLeftControl}},
            recordOf(HotAction::view, kK, {KeyboardModifier::control})},
        {"the right control key is control too", {{down, kRightControl}, {down, kA}},
            recordOf(HotAction::view, kA, {KeyboardModifier::control})},
        {"one control key held while the other goes down", {{down, kLeftControl}, {down, kRightControl}},
            recordOf(HotAction::view, kRightControl, {})},
        {"caps lock and fn are modifiers as well", {{down, kCapsLock}, {down, kFn}, {repeat, kA}},
            recordOf(HotAction::view, kA, {KeyboardModifier::capsLock, KeyboardModifier::fn})},
    };
    for (const Case& c : cases) {
        // A fresh recording for each case, since keys left held by one case would become modifiers
        // in the next.
        Recording recording;
        for (const auto& [kind, key] : c.events) {
            recording.play(kind, key);
        }
        EXPECT_EQ(recording.edited, c.expected) << c.name;
    }
}

TEST(HotKeyRulesTest, OnlyKeysGoingDownAreHandled)
{
    Recording recording;
    EXPECT_TRUE(recording.play(KeyEvent::Kind::down, kLeftMeta));
    EXPECT_TRUE(recording.play(KeyEvent::Kind::repeat, kLeftMeta));
    EXPECT_FALSE(recording.play(KeyEvent::Kind::up, kLeftMeta));
}

TEST(HotKeyRulesTest, ModifiersHeldBeforeTheRecorderOpenedCount)
{
    Recording recording;
    // Control went down before the dialog opened: only the event's modifier state tells.
    recording.held.seed({KeyboardModifier::control});
    // Only K is played, so the control in the result can come from nowhere but the seed.
    recording.down({kK});
    EXPECT_EQ(recording.edited, recordOf(HotAction::view, kK, {KeyboardModifier::control}));
    // A modifier whose right key is known to be down is not added a second time.
    HotKeyRules::HeldKeys held;
    held.apply({KeyEvent::Kind::down, kRightControl});
    held.seed({KeyboardModifier::control});
    EXPECT_EQ(held.keys(), QSet<int>({kRightControl}));
}

TEST(HotKeyRulesTest, ConfirmStoresOnlyAWholeCombinationNoOtherActionHolds)
{
    // The record for mode has no key, as after a removal. An edited record without a key is still
    // reported as incomplete, not as a match with it.
    const QList<HotKeyAction> stored{
        recordOf(HotAction::start, kK, {KeyboardModifier::control, KeyboardModifier::shift}),
        recordOf(HotAction::view, kA, {KeyboardModifier::alt}),
        recordOf(HotAction::mode, std::nullopt, {}),
    };
    struct Case {
        const char* name;
        HotKeyAction edited;
        HotKeyRules::Confirm outcome;
    };
    // A conflict needs the same key and the same whole set of modifiers. Control+K is free
    // although Control+Shift+K is taken, while shift and control listed the other way round still
    // collide. The action is not compared, so view collides with its own record.
    const Case cases[] = {
        {"no key", recordOf(HotAction::tun, std::nullopt, {KeyboardModifier::alt}), HotKeyRules::Confirm::incomplete},
        {"no modifier", recordOf(HotAction::tun, kA, {}), HotKeyRules::Confirm::incomplete},
        {"another action's combination",
            recordOf(HotAction::tun, kK, {KeyboardModifier::shift, KeyboardModifier::control}),
            HotKeyRules::Confirm::conflict},
        {"the action's own combination again", recordOf(HotAction::view, kA, {KeyboardModifier::alt}),
            HotKeyRules::Confirm::conflict},
        {"same key, other modifiers", recordOf(HotAction::tun, kK, {KeyboardModifier::control}),
            HotKeyRules::Confirm::store},
        {"a free combination", recordOf(HotAction::mode, kA, {KeyboardModifier::meta}), HotKeyRules::Confirm::store},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotKeyRules::confirm(c.edited, stored), c.outcome) << c.name;
    }
    // Removal keeps the action and clears the rest, so the result can replace the stored record.
    EXPECT_EQ(HotKeyRules::removed(HotAction::proxy), recordOf(HotAction::proxy, std::nullopt, {}));
}

TEST(HotKeyRulesTest, CapsLockAndFnCannotBeRegisteredWithTheSystem)
{
    EXPECT_TRUE(HotKeyRules::systemCanRegister(recordOf(HotAction::start, kA, {KeyboardModifier::control})));
    // Caps Lock is refused only as a modifier; as the key itself it can be registered. Fn is
    // refused in both roles, and a further modifier such as alt does not change that.
    EXPECT_TRUE(HotKeyRules::systemCanRegister(recordOf(HotAction::start, kCapsLock, {KeyboardModifier::control})));
    EXPECT_FALSE(HotKeyRules::systemCanRegister(recordOf(HotAction::start, kA, {KeyboardModifier::capsLock})));
    EXPECT_FALSE(
        HotKeyRules::systemCanRegister(recordOf(HotAction::start, kA, {KeyboardModifier::fn, KeyboardModifier::alt})));
    EXPECT_FALSE(HotKeyRules::systemCanRegister(recordOf(HotAction::start, kFn, {KeyboardModifier::control})));
}

}  // namespace
}  // namespace veskar
