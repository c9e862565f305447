#include "shell/WindowPlacement.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using Kind = WindowPlacement::Kind;

// One 1920 x 1080 display with a 40-pixel taskbar at the bottom, and a second one to its right.
const WindowPlacement::Display kLeft{QRect(0, 0, 1920, 1040), QSize(1920, 1080)};
const WindowPlacement::Display kRight{QRect(1920, 0, 1280, 1024), QSize(1280, 1024)};

WindowProps at(std::optional<double> left, std::optional<double> top, double width = 900, double height = 600)
{
    WindowProps props;
    props.left = left;
    props.top = top;
    props.width = width;
    props.height = height;
    return props;
}

TEST(WindowPlacement, RestoresTheStoredPositionOnlyWhereADisplayHoldsACorner)
{
    struct Case {
        const char* what;
        WindowProps props;
        QList<WindowPlacement::Display> displays;
        WindowPlacement expected;
    };
    const Case cases[] = {
        {"first run: nothing stored", at(std::nullopt, std::nullopt), {kLeft}, {Kind::centre, {}}},
        {"a stored (0, 0) is centred", at(0, 0), {kLeft}, {Kind::centre, {}}},
        {"only left stored, top absent counts as 0", at(0, std::nullopt), {kLeft}, {Kind::centre, {}}},
        {"inside the display", at(100, 80), {kLeft}, {Kind::moveTo, {100, 80}}},
        {"on the second display", at(2000, 100), {kLeft, kRight}, {Kind::moveTo, {2000, 100}}},
        {"partly off the left edge: bottom-right inside", at(-300, 100), {kLeft}, {Kind::moveTo, {-300, 100}}},
        {"display removed: both corners outside", at(2000, 100), {kLeft}, {Kind::leave, {}}},
        {"top-left exactly on the right edge is outside", at(1920, 100, 900, 600), {kLeft}, {Kind::leave, {}}},
        {"bottom-right exactly on the bottom edge is outside, top-left off", at(-900, 480, 900, 600), {kLeft},
            {Kind::leave, {}}},
        {"a corner over the bottom taskbar still counts", at(-500, 1050, 600, 20), {kLeft},
            {Kind::moveTo, {-500, 1040}}},
        {"no displays at all", at(100, 80), {}, {Kind::leave, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::decide(c.props, c.displays, 40), c.expected) << c.what;
    }
}

// The title bar is the only place to drag the window from, so it is brought back within reach.
TEST(WindowPlacement, MovesATitleStripThatWouldBeOffEveryScreenBackOntoOne)
{
    struct Case {
        const char* what;
        WindowProps props;
        QPointF expected;
    };
    const Case cases[] = {
        {"above the top edge", at(100, -200), {100, 0}},
        {"far off the left edge, only a sliver of the bottom-right inside", at(-880, 100), {-836, 100}},
        {"below the top edge but left of the display with 10 pixels visible", at(-890, 300), {-836, 300}},
        {"still reachable with 64 pixels on the display", at(-836, 100), {-836, 100}},
        {"title strip partly under the bottom edge", at(100, 1060, 900, 20), {100, 1040}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement = WindowPlacement::decide(c.props, {kLeft}, 40);
        EXPECT_EQ(placement.kind, Kind::moveTo) << c.what;
        EXPECT_EQ(placement.at, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace veskar
