#include "widgets/IconButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veskar {
namespace {

// A push button and what surrounds it, made as a screen makes it.
struct ButtonCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool inDialog;
    bool enabled;
    int presses;
    bool iconButton = false;  // the kit's icon button rather than a push button
};

void PrintTo(const ButtonCase& c, std::ostream* out)
{
    *out << c.name;
}

class ButtonEnterKey : public ::testing::TestWithParam<ButtonCase> { };

// Enter on the focused push or icon button presses it once, as Space does, on a page as in a dialog of
// Qt's own; with Shift or Ctrl held, or on a disabled button, nothing is pressed.
TEST_P(ButtonEnterKey, EnterPressesTheFocusedButtonOnce)
{
    const ButtonCase& c = GetParam();
    std::unique_ptr<QWidget> window(c.inDialog ? new QDialog : new QWidget);
    auto* row = new QHBoxLayout(window.get());
    auto* field = new QLineEdit;
    QAbstractButton* button = c.iconButton ? static_cast<QAbstractButton*>(new IconButton(QStringLiteral("bell")))
                                           : new QPushButton(QStringLiteral("Buy now"));
    row->addWidget(field);
    row->addWidget(button);
    button->setEnabled(c.enabled);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::keyClick(c.enabled ? static_cast<QWidget*>(button) : window.get(), c.key, c.modifiers);
    EXPECT_EQ(clicked.count(), c.presses);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonEnterKey,
    ::testing::Values(ButtonCase{"returnOnAPage", Qt::Key_Return, Qt::NoModifier, false, true, 1},
        ButtonCase{"keypadEnterOnAPage", Qt::Key_Enter, Qt::KeypadModifier, false, true, 1},
        ButtonCase{"spaceOnAPage", Qt::Key_Space, Qt::NoModifier, false, true, 1},
        ButtonCase{"shiftReturnOnAPage", Qt::Key_Return, Qt::ShiftModifier, false, true, 0},
        ButtonCase{"ctrlReturnOnAPage", Qt::Key_Return, Qt::ControlModifier, false, true, 0},
        ButtonCase{"returnOnADisabledButton", Qt::Key_Return, Qt::NoModifier, false, false, 0},
        ButtonCase{"returnInADialog", Qt::Key_Return, Qt::NoModifier, true, true, 1},
        ButtonCase{"returnOnAnIconButton", Qt::Key_Return, Qt::NoModifier, false, true, 1, true},
        ButtonCase{"keypadEnterOnAnIconButton", Qt::Key_Enter, Qt::KeypadModifier, false, true, 1, true},
        ButtonCase{"shiftReturnOnAnIconButton", Qt::Key_Return, Qt::ShiftModifier, false, true, 0, true}),
    [](const ::testing::TestParamInfo<ButtonCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace veskar
