/*
 * Checks how stored window geometry is turned into the frame and minimum size a window opens with.
 * Each row of one table pairs stored values and a list of displays with the exact placement
 * expected, and the loop runs it through the decision function without a real window or screen.
 * After the exact comparison, a looser check asks that the frame lies inside a single display's
 * available area.
 */
#include "shell/WindowPlacement.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

constexpr QSize kMinimum(380, 500);

// A 1280 x 800 display with a 32-pixel panel at the top as the window system reports it at a
// scale factor: in logical pixels, everything divided by the scale.
WindowPlacement::Display display(double scale, QPoint origin = {})
{
    // Rounds down to whole logical pixels: at scale 1.5 the 32-pixel panel becomes 21, the width
    // 1280 becomes 853 and the usable height 768 becomes 512.
    const auto logical = [scale](int pixels) {
        return static_cast<int>(std::floor(pixels / scale));
    };
    return {QRect(origin.x(), origin.y() + logical(32), logical(1280), logical(800 - 32)),
        QSize(logical(1280), logical(800))};
}

// An empty left or top stands for a window that was never placed, which is what makes the
// first-run rows centre it.
WindowProps stored(std::optional<double> left, std::optional<double> top, double width, double height)
{
    WindowProps props;
    props.left = left;
    props.top = top;
    props.width = width;
    props.height = height;
    return props;
}

// Whatever was stored, the window opens whole on one display's available area: its title bar,
// with the buttons at its ends, can be reached.
TEST(WindowPlacement, TheWindowOpensWholeOnTheAvailableAreaOfOneDisplay)
{
    const WindowPlacement::Display right{QRect(1280, 0, 1920, 1040), QSize(1920, 1080)};
    struct Case {
        const char* what;
        WindowProps props;
        QList<WindowPlacement::Display> displays;
        WindowPlacement expected;
    };
    // Centring at scale 1 gives x = (1280 - 900) / 2 = 190 and y = 32 + (768 - 600) / 2 = 116.
    // Moving in from the bottom right gives x = 1280 - 900 = 380 and y = 800 - 600 = 200. At scale
    // 2 the area is 384 high, below the least height of 500, so the expected minimum shrinks to
    // 384 as well.
    const Case cases[] = {
        {"first run: the default size centred", stored(std::nullopt, std::nullopt, 900, 600), {display(1)},
            {QRect(190, 116, 900, 600), kMinimum}},
        {"stored (0, 0) and the whole screen: the available area", stored(0, 0, 1280, 800), {display(1)},
            {QRect(0, 32, 1280, 768), kMinimum}},
        {"stored (0, 0) at scale 1.5: bounded, then centred", stored(0, 0, 1280, 800), {display(1.5)},
            {QRect(0, 21, 853, 512), kMinimum}},
        {"stored (0, 0) at scale 2: the area is lower than the least height", stored(0, 0, 1280, 800), {display(2)},
            {QRect(0, 16, 640, 384), QSize(380, 384)}},
        {"the default size at scale 2", stored(std::nullopt, std::nullopt, 900, 600), {display(2)},
            {QRect(0, 16, 640, 384), QSize(380, 384)}},
        {"stored inside: kept as it is", stored(100, 80, 900, 600), {display(1)}, {QRect(100, 80, 900, 600), kMinimum}},
        {"stored on the second display", stored(1400, 100, 900, 600), {display(1), right},
            {QRect(1400, 100, 900, 600), kMinimum}},
        {"partly off the left edge: moved in", stored(-300, 100, 900, 600), {display(1)},
            {QRect(0, 100, 900, 600), kMinimum}},
        {"title bar above the panel: moved down under it", stored(100, 0, 900, 600), {display(1)},
            {QRect(100, 32, 900, 600), kMinimum}},
        {"partly off the bottom-right corner: moved in", stored(700, 500, 900, 600), {display(1)},
            {QRect(380, 200, 900, 600), kMinimum}},
        {"larger than the display: bounded and kept in", stored(50, 40, 2000, 1500), {display(1)},
            {QRect(0, 32, 1280, 768), kMinimum}},
        {"stored at scale 1, opened at scale 1.5: bounded and moved in", stored(300, 150, 900, 600), {display(1.5)},
            {QRect(0, 21, 853, 512), kMinimum}},
        {"its display is gone: centred on the primary one", stored(1400, 100, 900, 600), {display(1)},
            {QRect(190, 116, 900, 600), kMinimum}},
        {"its display is gone, the primary one listed first", stored(5000, 100, 900, 600), {right, display(1)},
            {QRect(1790, 220, 900, 600), kMinimum}},
        {"smaller than the least size: grown to it", stored(100, 80, 200, 300), {display(1)},
            {QRect(100, 80, 380, 500), kMinimum}},
        {"no displays at all: as stored", stored(100, 80, 900, 600), {}, {QRect(100, 80, 900, 600), kMinimum}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement = WindowPlacement::decide(c.props, c.displays, kMinimum);
        EXPECT_EQ(placement, c.expected) << c.what;
        // Without displays there is no area to lie in, so that row is held to the exact comparison
        // alone.
        if (!c.displays.isEmpty()) {
            const bool inside = std::any_of(c.displays.begin(), c.displays.end(),
                [&](const WindowPlacement::Display& d) { return d.visible.contains(placement.frame); });
            EXPECT_TRUE(inside) << c.what;
        }
    }
}

}  // namespace
}  // namespace veskar
