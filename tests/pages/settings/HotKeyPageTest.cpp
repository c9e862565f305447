/*
 * Drives the hotkey page inside a real navigator with simulated clicks and key events, and checks
 * what comes out of it. A test clicks a row to open the recorder, types X key codes into whatever
 * has the focus, then confirms, removes or pops the route. The results are read from the shared
 * SettingsWorld: stored records, suspension calls and messages. Its updateHotKey writes back into
 * the provider, so the row's subtitle shows the end of the full round trip.
 */
#include "pages/settings/HotKeyPage.h"
#include "SettingsWorld.h"
#include "control/StateProviders.h"
#include "pages/settings/HotKeyRecorder.h"
#include "widgets/ListItem.h"
#include "widgets/Navigator.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// X key codes (the Linux input code plus 8), as a typed key event carries them here.
constexpr quint32 kControlKeycode = 37;
constexpr quint32 kShiftKeycode = 50;
constexpr quint32 kKKeycode = 45;
constexpr quint32 kCapsLockKeycode = 66;

// The value the recorder reports for X key code 45. The two differ, so comparing with it checks
// the translation as well as the delivery of the key.
constexpr int kPhysicalK = 0x7000E;

struct HotKeyPageFixture : ::testing::Test {
    HotKeyPageFixture() : instant(instantRoutes())
    {
        page = new HotKeyPage(world.context);
        navigator.resize(800, 600);
        navigator.setRootPage(page);
        navigator.show();
        QCoreApplication::processEvents();
    }

    // Returns null when no recorder opened, so callers assert on the result first. The search
    // takes the first recorder found under the navigator; an earlier one still waiting for
    // deletion could be returned instead.
    HotKeyRecorder* openRecorder(int row)
    {
        QTest::mouseClick(page->rows().at(row), Qt::LeftButton);
        navigator.finishTransitions();
        return navigator.findChild<HotKeyRecorder*>();
    }

    // A key event as the keyboard sends it, to whatever has the focus.
    void key(QEvent::Type type, quint32 keycode, Qt::KeyboardModifiers modifiers = {})
    {
        // The Qt key stays unknown and the key code travels as the native scan code, so the
        // recorder has to identify the key from that alone.
        QKeyEvent event(type, Qt::Key_unknown, modifiers, keycode, 0, 0);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : page.data();
        QApplication::sendEvent(target, &event);
    }
    // The modifiers belong to this one event. Nothing carries over between calls, so K under
    // Control needs ControlModifier passed explicitly.
    void press(quint32 keycode, Qt::KeyboardModifiers modifiers = {}) { key(QEvent::KeyPress, keycode, modifiers); }
    void release(quint32 keycode, Qt::KeyboardModifiers modifiers = {}) { key(QEvent::KeyRelease, keycode, modifiers); }

    // Deferred deletions are flushed last, because findChild would still see a closed recorder
    // that waits for deleteLater. Read the recorder before calling this: the pointer may be dead
    // afterwards.
    void click(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        navigator.finishTransitions();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are destroyed in reverse order, so the navigator goes before the world whose context
    // the page was built on, and the theme goes last.
    ScopedTheme instant;
    SettingsWorld world;
    Navigator navigator;
    QPointer<HotKeyPage> page;
};

TEST_F(HotKeyPageFixture, RecordingControlAndKStoresItAndTheRowShowsIt)
{
    EXPECT_EQ(page->subtitleText(0), QStringLiteral("No HotKey"));
    HotKeyRecorder* recorder = openRecorder(0);
    ASSERT_NE(recorder, nullptr);
    press(kControlKeycode);
    press(kKKeycode, Qt::ControlModifier);
    release(kKKeycode, Qt::ControlModifier);
    release(kControlKeycode);
    // Both keys are up again here, so this also shows that releasing them does not undo the
    // recording.
    EXPECT_EQ(recorder->edited().key, kPhysicalK);
    EXPECT_EQ(recorder->edited().modifiers, std::set<KeyboardModifier>{KeyboardModifier::control});
    click(recorder->confirmButton());
    ASSERT_EQ(world.hotKeyUpdates.size(), 1);
    EXPECT_EQ(world.hotKeyUpdates[0].action, HotAction::start);
    EXPECT_EQ(page->subtitleText(0), QStringLiteral("CTRL+K"));
    EXPECT_TRUE(world.services.messages.isEmpty());
    EXPECT_EQ(navigator.findChild<HotKeyRecorder*>(), nullptr);
}

// The system-wide hotkeys are away exactly while the recorder is open, however it closes.
TEST_F(HotKeyPageFixture, TheSystemHotkeysRestWhileTheRecorderIsOpen)
{
    HotKeyRecorder* recorder = openRecorder(0);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(world.hotKeySuspensions, QList<bool>{true});
    press(kControlKeycode);
    // No release follows: the combination is complete once K goes down.
    press(kKKeycode, Qt::ControlModifier);
    click(recorder->confirmButton());
    EXPECT_EQ(world.hotKeySuspensions, (QList<bool>{true, false}));

    world.hotKeySuspensions.clear();
    ASSERT_NE(openRecorder(1), nullptr);
    EXPECT_EQ(world.hotKeySuspensions, QList<bool>{true});
    // Popping the route bypasses the confirm button, so the false entry has to come from the
    // closing itself.
    EXPECT_TRUE(navigator.maybePop());
    navigator.finishTransitions();
    QCoreApplication::processEvents();
    EXPECT_EQ(world.hotKeySuspensions, (QList<bool>{true, false}));
}

TEST_F(HotKeyPageFixture, KeysReachNothingElseOnlyWhileTheRecorderIsOpen)
{
    HotKeyRecorder* recorder = openRecorder(1);
    ASSERT_NE(recorder, nullptr);
    // Space would press a focused button; the recorder takes it as a key instead.
    press(kShiftKeycode);
    press(65, Qt::ShiftModifier);
    // A button pressed by the space would confirm or remove, and either could leave an update
    // here.
    EXPECT_TRUE(world.hotKeyUpdates.isEmpty());
    EXPECT_EQ(recorder->edited().key, 0x7002C);
    EXPECT_TRUE(navigator.maybePop());
    navigator.finishTransitions();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(navigator.findChild<HotKeyRecorder*>(), nullptr);
    // Dismissed: nothing stored, and the page's keys are its own again.
    EXPECT_TRUE(world.hotKeyUpdates.isEmpty());
    EXPECT_EQ(page->subtitleText(1), QStringLiteral("No HotKey"));
}

TEST_F(HotKeyPageFixture, IncompleteAndTakenCombinationsAreRefusedWithAMessage)
{
    HotKeyAction taken;
    taken.action = HotAction::start;
    taken.key = kPhysicalK;
    taken.modifiers = {KeyboardModifier::control};
    world.f.providers->hotKeyActions.set({taken});

    struct Case {
        const char* name;
        int row;
        bool withControl;
        QString message;
    };
    // With Control+K stored for start, row 2 without Control is incomplete and with Control
    // collides with start. Row 0 is start itself, and entering its present combination again
    // counts as a conflict too.
    const Case cases[] = {
        {"no modifier", 2, false, QStringLiteral("Please enter the correct hotkey")},
        {"another action's", 2, true, QStringLiteral("Hotkey conflict")},
        {"its own again", 0, true, QStringLiteral("Hotkey conflict")},
    };
    for (const Case& c : cases) {
        world.services.messages.clear();
        HotKeyRecorder* recorder = openRecorder(c.row);
        ASSERT_NE(recorder, nullptr) << c.name;
        if (c.withControl) {
            press(kControlKeycode);
        }
        press(kKKeycode, c.withControl ? Qt::ControlModifier : Qt::NoModifier);
        release(kKKeycode);
        if (c.withControl) {
            release(kControlKeycode);
        }
        click(recorder->confirmButton());
        ASSERT_EQ(world.services.messages.size(), 1) << c.name;
        EXPECT_EQ(world.services.messages[0].first, appLocalizations().tip()) << c.name;
        EXPECT_EQ(world.services.messages[0].second, c.message) << c.name;
        // This list is not cleared between cases, so a store in an earlier case would show up here
        // as well.
        EXPECT_TRUE(world.hotKeyUpdates.isEmpty()) << c.name;
    }
}

TEST_F(HotKeyPageFixture, RemoveKeepsARecordWithoutAKey)
{
    HotKeyAction stored;
    stored.action = HotAction::tun;
    stored.key = kPhysicalK;
    stored.modifiers = {KeyboardModifier::shift};
    world.f.providers->hotKeyActions.set({stored});
    EXPECT_EQ(page->subtitleText(4), QStringLiteral("SHIFT+K"));
    HotKeyRecorder* recorder = openRecorder(4);
    ASSERT_NE(recorder, nullptr);
    click(recorder->removeButton());
    ASSERT_EQ(world.hotKeyUpdates.size(), 1);
    EXPECT_FALSE(world.hotKeyUpdates[0].key.has_value());
    EXPECT_TRUE(world.hotKeyUpdates[0].modifiers.empty());
    // Still one record: removing empties the stored record for tun and does not drop it from the
    // list.
    EXPECT_EQ(world.f.providers->hotKeyActions.value().size(), 1);
    EXPECT_EQ(page->subtitleText(4), QStringLiteral("No HotKey"));
}

TEST_F(HotKeyPageFixture, ACombinationTheSystemCannotTakeIsStoredAndMarked)
{
    HotKeyRecorder* recorder = openRecorder(3);
    ASSERT_NE(recorder, nullptr);
    press(kCapsLockKeycode);
    // Qt has no modifier flag for Caps Lock, so K arrives without modifiers and the recorder must
    // remember that key code 66 is still down.
    press(kKKeycode);
    click(recorder->confirmButton());
    ASSERT_EQ(world.hotKeyUpdates.size(), 1);
    EXPECT_EQ(page->subtitleText(3), QStringLiteral("CAPSLOCK+K · Not available"));
}

}  // namespace
}  // namespace veskar
