/*
 * Feeds lists of hotkey records to HotKeyManager and watches what reaches a fake system registry
 * and a fake controller. The manager turns usable records into registrations, renews them when the
 * list changes, and maps a press back to a controller call; suspensions take the registrations
 * away for a time. Further tests cover the key labels, the action texts and the small key boxes
 * that show them.
 */
#include "shell/HotKeyManager.h"
#include "fakes/FakeHotKeys.h"
#include "fakes/FakeShellController.h"
#include "l10n/AppLocalizations.h"
#include "shell/KeyboardKeyBox.h"
#include "shell/KeyboardKeys.h"

#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

HotKeyAction bound(HotAction action, std::optional<int> key, std::set<KeyboardModifier> modifiers)
{
    return HotKeyAction{action, key, std::move(modifiers)};
}

// The first three records can be registered. The last two each lack one half, a key or a modifier,
// and serve as the ones to be skipped.
const HotKeyAction kStart = bound(HotAction::start, 0x70004, {KeyboardModifier::control, KeyboardModifier::alt});
const HotKeyAction kView = bound(HotAction::view, 0x70005, {KeyboardModifier::shift});
const HotKeyAction kMode = bound(HotAction::mode, 0x7003A, {KeyboardModifier::meta});
const HotKeyAction kNoKey = bound(HotAction::tun, std::nullopt, {KeyboardModifier::control});
const HotKeyAction kBareKey = bound(HotAction::proxy, 0x70006, {});

struct HotKeyFixture : testing::Test {
    FakeHotKeys hotKeys;
    FakeShellController controller;
    // Declared last, because it keeps using the fakes above and must be destroyed before them.
    HotKeyManager manager{&hotKeys, controller};
};

TEST_F(HotKeyFixture, RegistersOnlyRecordsWithAKeyAndAModifier)
{
    // The two incomplete records stand between good ones, so the checks below also show that
    // skipping them keeps the order of the rest.
    manager.actionsChanged({kStart, kNoKey, kView, kBareKey, kMode});
    ASSERT_EQ(hotKeys.registered.size(), 3u);
    EXPECT_EQ(hotKeys.registered[0].second, (HotKeyBinding{0x70004, HotKeyModifier::control | HotKeyModifier::alt}));
    EXPECT_EQ(hotKeys.registered[1].second, (HotKeyBinding{0x70005, static_cast<unsigned>(HotKeyModifier::shift)}));
    EXPECT_EQ(hotKeys.registered[2].second, (HotKeyBinding{0x7003A, static_cast<unsigned>(HotKeyModifier::meta)}));
    // An incomplete record is passed over quietly and does not count as a conflict.
    EXPECT_TRUE(controller.toasts.isEmpty());
}

// Only a changed list touches the registrations; a reordered one renews them all.
TEST_F(HotKeyFixture, RenewsOnlyAChangedList)
{
    struct Step {
        const char* what;
        QList<HotKeyAction> list;
        // The expected total so far, not the number for this step; "saved unchanged" stays at 1
        // because nothing was renewed.
        int renewals;
    };
    const Step steps[] = {
        {"start-up", {kStart, kView}, 1},
        {"saved unchanged", {kStart, kView}, 1},
        {"reordered", {kView, kStart}, 2},
        {"one more", {kView, kStart, kMode}, 3},
        {"emptied", {}, 4},
    };
    for (const Step& step : steps) {
        manager.actionsChanged(step.list);
        // Every renewal begins by unregistering everything, so this counter tells how often the
        // registrations were touched.
        EXPECT_EQ(hotKeys.unregisterAlls, step.renewals) << step.what;
    }
    // The last step still counted as a renewal, but it had nothing to register again.
    EXPECT_TRUE(hotKeys.registered.empty());
}

TEST_F(HotKeyFixture, PressesRunTheBoundActions)
{
    // The shared proxy and tun records cannot be registered, so complete ones are built here to
    // cover all five actions.
    const QList<HotKeyAction> list{kStart, kView, kMode, bound(HotAction::proxy, 0x70007, {KeyboardModifier::alt}),
        bound(HotAction::tun, 0x70008, {KeyboardModifier::alt})};
    manager.actionsChanged(list);
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(hotKeys.press(i));
    }
    EXPECT_EQ(controller.calls,
        (QStringList{QStringLiteral("updateStart"), QStringLiteral("updateVisible"), QStringLiteral("updateMode"),
            QStringLiteral("updateSystemProxy"), QStringLiteral("updateTun")}));
    // Three presses of the mode combination: three steps of the mode cycle.
    controller.calls.clear();
    for (int i = 0; i < 3; ++i) {
        // Number 2 is the mode record, third in the list.
        hotKeys.press(2);
    }
    EXPECT_EQ(controller.calls, QStringList(3, QStringLiteral("updateMode")));
}

// A combination another program holds is logged and shown; the rest still work.
TEST_F(HotKeyFixture, ARefusedCombinationIsToldAndTheOthersStay)
{
    // The fake refuses this combination, which is the one kView asks for.
    hotKeys.heldElsewhere = {HotKeyBinding{0x70005, static_cast<unsigned>(HotKeyModifier::shift)}};
    manager.actionsChanged({kStart, kView, kMode});
    // Two of three went through: the refusal in the middle did not stop the record after it.
    EXPECT_EQ(hotKeys.registered.size(), 2u);
    ASSERT_EQ(controller.toasts.size(), 1);
    EXPECT_EQ(controller.toasts.first(),
        QStringLiteral("Hotkey conflict: ") + KeyboardKeys::actionMessage(HotAction::view) +
            QStringLiteral(" (SHIFT+B)"));
    ASSERT_EQ(controller.logs.size(), 1);
    EXPECT_TRUE(controller.logs.first().contains(QStringLiteral("SHIFT+B")));
    // The refused record keeps its number, so the mode hotkey is still 2 although only two
    // registrations exist.
    EXPECT_TRUE(hotKeys.press(2));
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("updateMode")});
}

// While a combination is recorded none is registered, so pressing a bound one reaches the
// recorder; afterwards the newest list is registered again, once the last suspension ends.
TEST_F(HotKeyFixture, ASuspensionTakesEveryCombinationBackUntilItEnds)
{
    manager.actionsChanged({kStart, kView});
    manager.suspend();
    EXPECT_TRUE(hotKeys.registered.empty());
    EXPECT_FALSE(hotKeys.press(0));
    EXPECT_TRUE(controller.calls.isEmpty());

    // Stored meanwhile: kept for later, not registered now.
    manager.actionsChanged({kView, kMode});
    EXPECT_TRUE(hotKeys.registered.empty());
    // Suspensions are counted: this second one needs a resume of its own before anything is
    // registered again.
    manager.suspend();
    manager.resume();
    EXPECT_TRUE(hotKeys.registered.empty()) << "one suspension is still open";
    manager.resume();
    ASSERT_EQ(hotKeys.registered.size(), 2u);
    // Meta is the modifier of kMode, so the list stored during the suspension was used and not the
    // one from before it.
    EXPECT_EQ(hotKeys.registered[1].second, (HotKeyBinding{0x7003A, static_cast<unsigned>(HotKeyModifier::meta)}));
    // Number 0 was the start action before the suspension and is now the view action, so a press
    // must be looked up in the new list.
    EXPECT_TRUE(hotKeys.press(0));
    EXPECT_EQ(controller.calls, QStringList{QStringLiteral("updateVisible")});
    // A resume without a suspension changes nothing.
    const int renewals = hotKeys.unregisterAlls;
    // The count must not drop below zero here, or a later suspend would only bring it back to zero
    // and leave the hotkeys registered.
    manager.resume();
    EXPECT_EQ(hotKeys.unregisterAlls, renewals);
    EXPECT_FALSE(manager.isSuspended());
}

TEST(HotKeyManager, WithoutSystemHotkeysTheListIsOnlyLogged)
{
    FakeHotKeys hotKeys;
    // Set before the manager is built, so it meets an unavailable system from the start.
    hotKeys.isAvailable = false;
    FakeShellController controller;
    HotKeyManager manager(&hotKeys, controller);
    manager.actionsChanged({kStart});
    EXPECT_TRUE(controller.toasts.isEmpty());
    // One log line takes the place of a toast, so the user is not bothered on a system that has no
    // hotkeys to offer.
    EXPECT_EQ(controller.logs.size(), 1);
}

TEST(KeyboardKeys, Labels)
{
    struct Case {
        int key;
        const char16_t* label;
    };
    // Several codes may share a label, as the two CTRL rows show, so a label cannot be turned back
    // into a key. Codes without an entry give "Unknown" instead of an empty text.
    const Case cases[] = {
        {0x70004, u"A"},
        {0x7001D, u"Z"},
        {0x7001E, u"1"},
        {0x70027, u"0"},
        {0x7002C, u"SPACE"},
        {0x70031, u"\\"},
        {0x70034, u"\""},
        {0x70035, u"`"},
        {0x70045, u"F12"},
        {0x7004F, u"\u2192"},
        {0x70052, u"\u2191"},
        {0x700E0, u"CTRL"},
        {0x700E4, u"CTRL"},
        {0x700E7, u"WIN"},
        {0x12, u"FN"},
        {0x70032, u"Unknown"},  // the non-US hash key
        {0x70046, u"Unknown"},
    };
    for (const Case& c : cases) {
        // The key is printed in hexadecimal on failure, to match the way the table writes it.
        EXPECT_EQ(KeyboardKeys::label(c.key), QString::fromUtf16(c.label)) << std::hex << c.key;
    }
    EXPECT_EQ(KeyboardKeyBox(0x700E4).label(), QStringLiteral("CTRL"));
}

TEST(KeyboardKeys, ActionMessages)
{
    EXPECT_EQ(KeyboardKeys::actionMessage(QStringLiteral("tun")),
        appLocalizations().lookupKey(QStringLiteral("action_tun")));
    // Needed beside the check above: if the text were missing, both sides there could be the bare
    // lookup key and still be equal.
    EXPECT_NE(KeyboardKeys::actionMessage(QStringLiteral("tun")), QStringLiteral("action_tun"));
    // An action without a text falls back to its lookup key, the name with "action_" in front.
    EXPECT_EQ(KeyboardKeys::actionMessage(QStringLiteral("nothing")), QStringLiteral("action_nothing"));
}

// A combination as the hotkey settings page shows it, light and dark, for a look.
TEST(KeyboardKeyBox, Screenshots)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        QWidget row;
        // Pins the theme to this row, so each pass draws in its own brightness whatever the
        // application uses.
        ThemeHost::pin(&row, Theme::make(0xFF6750A4, brightness));
        row.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&row);
        for (const int key : {0x700E0, 0x700E2, 0x7004F, 0x12}) {
            // Adding a box to the layout makes it a child of the row, which deletes it at the end
            // of the pass.
            layout->addWidget(new KeyboardKeyBox(key));
        }
        row.show();
        const QString name = brightness == Brightness::light ? QStringLiteral("key-boxes-light.png")
                                                             : QStringLiteral("key-boxes-dark.png");
        // Only the writing of the file is checked; the picture itself is not compared with
        // anything. The macro has to be a string literal, since it is joined with the slash at
        // compile time.
        EXPECT_TRUE(row.grab().save(QStringLiteral(VESKAR_SHELL_SCREENSHOTS "/") + name));
    }
}

}  // namespace
}  // namespace veskar
