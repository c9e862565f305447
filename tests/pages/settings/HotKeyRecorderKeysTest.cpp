#include "SettingsWorld.h"
#include "pages/settings/HotKeyPage.h"
#include "pages/settings/HotKeyRecorder.h"
#include "widgets/ListItem.h"
#include "widgets/Navigator.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar::recorderkeys {
namespace {

// A typed key as it arrives on Linux: the key, the modifiers held and the X key code (the Linux
// input code plus 8).
struct Typed {
    Qt::Key key;
    quint32 keycode;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

constexpr Typed kEscape{Qt::Key_Escape, 9};
constexpr Typed kTab{Qt::Key_Tab, 23};
constexpr Typed kEnter{Qt::Key_Return, 36};
constexpr Typed kK{Qt::Key_K, 45};
constexpr Typed kControl{Qt::Key_Control, 37};
constexpr Typed kShift{Qt::Key_Shift, 50};

Typed with(Typed typed, Qt::KeyboardModifiers modifiers)
{
    typed.modifiers = modifiers;
    return typed;
}

struct RecorderKeys : ::testing::Test {
    RecorderKeys() : instant(instantRoutes())
    {
        page = new HotKeyPage(world.context);
        navigator.resize(800, 600);
        navigator.setRootPage(page);
        navigator.show();
        navigator.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }

    HotKeyRecorder* open()
    {
        QTest::mouseClick(page->rows().at(0), Qt::LeftButton);
        navigator.finishTransitions();
        return navigator.findChild<HotKeyRecorder*>();
    }

    // Down and up, to whatever has the focus, as the keyboard sends them.
    void type(const Typed& typed)
    {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, typed.key, typed.modifiers, typed.keycode, 0, 0);
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &navigator;
            QApplication::sendEvent(target, &event);
        }
        navigator.finishTransitions();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScopedTheme instant;
    SettingsWorld world;
    Navigator navigator;
    QPointer<HotKeyPage> page;
};

// What each key does in the open recorder: a combination with a modifier is recorded; Esc
// closes it, Tab moves the focus on, and a key without a modifier records nothing.
TEST_F(RecorderKeys, OnlyCombinationsAreRecordedAndTheDialogKeysKeepTheirMeaning)
{
    struct Case {
        const char* what;
        QList<Typed> keys;
        bool stillOpen;
        std::optional<QString> recorded;  ///< the combination shown, when one was recorded
        bool focusOnAButton;
    };
    const Case cases[] = {
        {"Esc closes the recorder", {kEscape}, false, std::nullopt, false},
        {"Tab moves the focus to a button", {kTab}, true, std::nullopt, true},
        {"Shift and Tab move the focus back onto a button", {kShift, with(kTab, Qt::ShiftModifier)}, true, std::nullopt,
            true},
        {"Enter alone is not a hotkey", {kEnter}, true, std::nullopt, false},
        {"a letter alone is not a hotkey", {kK}, true, std::nullopt, false},
        {"Control and K are", {kControl, with(kK, Qt::ControlModifier)}, true, QStringLiteral("CTRL+K"), false},
        {"Control and Esc are a combination too", {kControl, with(kEscape, Qt::ControlModifier)}, true,
            QStringLiteral("CTRL+ESCAPE"), false},
    };
    for (const Case& c : cases) {
        QPointer<HotKeyRecorder> recorder = open();
        ASSERT_NE(recorder, nullptr) << c.what;
        for (const Typed& typed : c.keys) {
            type(typed);
        }
        EXPECT_EQ(recorder != nullptr, c.stillOpen) << c.what;
        EXPECT_TRUE(world.hotKeyUpdates.isEmpty()) << c.what;
        if (!recorder) {
            continue;
        }
        EXPECT_EQ(recorder->edited().key.has_value(), c.recorded.has_value()) << c.what;
        if (c.recorded) {
            EXPECT_EQ(HotKeyRules::subtitle(recorder->edited(), {}), *c.recorded) << c.what;
        }
        QWidget* focused = QApplication::focusWidget();
        const bool onAButton = focused == recorder->confirmButton() || focused == recorder->removeButton();
        EXPECT_EQ(onAButton, c.focusOnAButton) << c.what;
        type(kEscape);
        EXPECT_EQ(recorder, nullptr) << c.what;
    }
}

// The whole recording by keyboard alone: the combination, Tab to the confirm button, Enter.
TEST_F(RecorderKeys, ACombinationIsRecordedAndConfirmedByKeyboardAlone)
{
    QPointer<HotKeyRecorder> recorder = open();
    ASSERT_NE(recorder, nullptr);
    type(kControl);
    type(with(kK, Qt::ControlModifier));
    for (int i = 0; i < 4 && recorder && QApplication::focusWidget() != recorder->confirmButton(); ++i) {
        type(kTab);
    }
    ASSERT_TRUE(recorder);
    ASSERT_EQ(QApplication::focusWidget(), recorder->confirmButton());
    type(kEnter);
    ASSERT_EQ(world.hotKeyUpdates.size(), 1);
    EXPECT_EQ(page->subtitleText(0), QStringLiteral("CTRL+K"));
    EXPECT_EQ(recorder, nullptr);
}

}  // namespace
}  // namespace veskar::recorderkeys
