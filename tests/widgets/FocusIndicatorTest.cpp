/*
 * Pictures each control without and with keyboard focus, and measures the indicator from the
 * difference between the two pictures. A table of cases builds the controls, and the suite runs
 * each case in the light and the dark theme. Building is left to the test body, because some cases
 * read the current theme and widgets need a running application. Each case names both the widget
 * that takes the focus and the one to be pictured, which differ for tiles.
 */
#include "support/FocusIndicator.h"
#include "TestSupport.h"
#include "widgets/CommonCard.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/SelectableTile.h"
#include "widgets/SelectableTileGroup.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

namespace veskar::focusindicator {
namespace {

// Every control of the kit shows the focus with an indicator at least 2 px thick whose colour
// stands 3:1 from what the same pixels show without the focus, light and dark.

/// What a case puts in the window: the widget that takes the focus and the one the indicator
/// is drawn on (a tile of a group that holds the focus).
struct Made {
    QWidget* focused;
    QWidget* drawn;
};

struct IndicatorCase {
    const char* name;
    // Adds the control to the column and so hands it to the window, which deletes it at the end of
    // the test.
    std::function<Made(QVBoxLayout*)> make;
};

Made alone(QVBoxLayout* column, QWidget* widget)
{
    // Left alignment keeps the widget at its own width instead of stretching it across the column.
    column->addWidget(widget, 0, Qt::AlignLeft);
    return {widget, widget};
}

QPushButton* button(const char* property)
{
    auto* b = new QPushButton(QStringLiteral("Confirm"));
    // A null name leaves the plain filled button; otherwise the named dynamic property is set to
    // true.
    if (property) {
        b->setProperty(property, true);
    }
    return b;
}

// The group takes the focus, but the picture is of its first tile. With chosen false no tile of
// the group is chosen, and the first one still has to show the indicator.
Made tile(QVBoxLayout* column, bool chosen)
{
    auto* group = new SelectableTileGroup;
    auto* row = new QHBoxLayout(group);
    auto* tile = new SelectableTile(chosen, [] {});
    tile->setMinimumSize(140, 64);
    (new QVBoxLayout(tile))->addWidget(new PlainLabel(QStringLiteral("Monthly")));
    row->addWidget(tile);
    row->addWidget(new SelectableTile(false, [] {}));
    column->addWidget(group);
    return {group, tile};
}

Made card(QVBoxLayout* column, CommonCardType type, bool selected)
{
    auto* card = new CommonCard(new PlainLabel(QStringLiteral("System proxy")));
    card->setPressable(true);
    card->setType(type);
    card->setSelected(selected);
    card->setMinimumSize(160, 72);
    return alone(column, card);
}

// Names must stay unique and hold only letters, digits and spaces, as the test names are made from
// them.
const IndicatorCase kIndicatorCases[] = {
    {"filled button",
        [](QVBoxLayout* c) {
            return alone(c, button(nullptr));
        }},
    {"tonal button",
        [](QVBoxLayout* c) {
            QPushButton* b = button(nullptr);
            // Read when the case is built, so the colours are those of the theme under test.
            b->setProperty("containerColor", theme().colorScheme().secondaryContainer);
            b->setProperty("contentColor", theme().colorScheme().onSecondaryContainer);
            return alone(c, b);
        }},
    {"filled button with small corners",
        [](QVBoxLayout* c) {
            QPushButton* b = button(nullptr);
            b->setProperty("cornerRadius", theme().tokens().radius.small);
            b->setFixedHeight(50);
            return alone(c, b);
        }},
    {"outlined button",
        [](QVBoxLayout* c) {
            return alone(c, button("outlined"));
        }},
    {"text button",
        [](QVBoxLayout* c) {
            return alone(c, button("textButton"));
        }},
    {"filled card",
        [](QVBoxLayout* c) {
            return card(c, CommonCardType::filled, false);
        }},
    {"plain card",
        [](QVBoxLayout* c) {
            return card(c, CommonCardType::plain, false);
        }},
    {"selected card",
        [](QVBoxLayout* c) {
            return card(c, CommonCardType::filled, true);
        }},
    {"icon button",
        [](QVBoxLayout* c) {
            return alone(c, new IconButton(QStringLiteral("close")));
        }},
    {"filled icon button",
        [](QVBoxLayout* c) {
            auto* b = new IconButton(QStringLiteral("add"));
            b->setFilled(true);
            b->setBoxSize(56);
            return alone(c, b);
        }},
    {"tile",
        [](QVBoxLayout* c) {
            return tile(c, false);
        }},
    {"chosen tile",
        [](QVBoxLayout* c) {
            return tile(c, true);
        }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const IndicatorCase& c, std::ostream* out)
{
    *out << c.name;
}

class FocusIndicator : public ::testing::TestWithParam<std::tuple<IndicatorCase, Brightness>> { };

TEST_P(FocusIndicator, IsTwoPixelsThickAndStandsThreeToOneFromWhatItCovers)
{
    const auto& [c, brightness] = GetParam();
    // Has to come before the controls are built, since some cases take colours and sizes from
    // theme().
    ScopedTheme scoped(Theme::make(kPurpleSeed, brightness));
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    // Holds the focus for the first picture, so the window is active in both and only the place of
    // the focus differs.
    auto* elsewhere = new QLineEdit;
    column->addWidget(elsewhere);
    const Made made = c.make(column);
    // Takes the spare height, so that the control is not stretched.
    column->addStretch();
    window.resize(360, 240);
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget has the focus only in an active window; without this wait the hasFocus() check
    // below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    elsewhere->setFocus();
    // Delivers pending focus and paint events before the picture is taken.
    QCoreApplication::processEvents();
    const QImage without = test::shownPicture(made.drawn);
    // The reason a press of Tab gives, for controls that show the indicator for keyboard focus
    // only.
    made.focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(made.focused->hasFocus());
    QCoreApplication::processEvents();
    const QImage with = test::shownPicture(made.drawn);
    EXPECT_GE(test::focusIndicatorWidth(with, without), 2);
}

// Twelve cases in two themes make 24 tests.
INSTANTIATE_TEST_SUITE_P(Controls, FocusIndicator,
    ::testing::Combine(::testing::ValuesIn(kIndicatorCases), ::testing::Values(Brightness::light, Brightness::dark)),
    [](const auto& shown) {
        std::string name = std::get<0>(shown.param).name;
        // Test names may not contain spaces: "filled icon button" in the dark theme becomes
        // "filled_icon_button_dark".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name + (std::get<1>(shown.param) == Brightness::dark ? "_dark" : "_light");
    });

}  // namespace
}  // namespace veskar::focusindicator
