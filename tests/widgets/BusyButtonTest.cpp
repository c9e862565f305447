/*
 * Takes one button through a row of busy and idle changes and compares its enabled state, text,
 * circle and minimum width after each. The steps build on one another, so their order matters: the
 * label set while busy shows up only at "done".
 */
#include "widgets/BusyButton.h"
#include "widgets/ProgressSpinner.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Each step is applied in turn to one button; what it shows after each.
TEST(BusyButton, WhileBusyItIsDisabledAndShowsTheCircleInPlaceOfItsTextAsWideAsWithIt)
{
    struct Step {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and write their label out.
        void (*apply)(BusyButton&);
        bool enabled;
        QString text;
        bool circle;
    };
    const QString send = QStringLiteral("Send the message");
    const QString again = QStringLiteral("Send again");
    const Step steps[] = {
        {"at rest", [](BusyButton&) {}, true, send, false},
        {"busy", [](BusyButton& b) { b.setBusy(true); }, false, QString(), true},
        {"a new label while busy waits", [](BusyButton& b) { b.setLabel(QStringLiteral("Send again")); }, false,
            QString(), true},
        {"busy again changes nothing", [](BusyButton& b) { b.setBusy(true); }, false, QString(), true},
        {"done", [](BusyButton& b) { b.setBusy(false); }, true, again, false},
        {"done again re-enables",
            [](BusyButton& b) {
                // Disabled from outside while not busy; ending busy enables it all the same.
                b.setEnabled(false);
                b.setBusy(false);
            },
            true, again, false},
    };
    BusyButton button(send);
    button.setSpinnerName(QStringLiteral("sending"));
    // isVisible() is true only inside a shown window, so the circle could not pass without this.
    button.show();
    const int restWidth = button.minimumWidth();
    // Measured with the first label. That width is still expected after the shorter label is set
    // while busy.
    const int textWidth = button.sizeHint().width();
    auto* circle = button.findChild<ProgressSpinner*>(QStringLiteral("sending"));
    ASSERT_NE(circle, nullptr);
    for (const Step& step : steps) {
        step.apply(button);
        EXPECT_EQ(button.isEnabled(), step.enabled) << step.name;
        EXPECT_EQ(button.text(), step.text) << step.name;
        EXPECT_EQ(circle->isVisible(), step.circle) << step.name;
        EXPECT_EQ(button.minimumWidth(), step.circle ? textWidth : restWidth) << step.name;
    }
}

}  // namespace
}  // namespace veskar
