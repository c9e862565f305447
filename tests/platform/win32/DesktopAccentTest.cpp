/*
 * Checks the pure conversion from the two optional DWM values to one opaque colour, without
 * touching the registry. The table covers byte order, alpha, precedence and absence.
 */
#include "platform/win32/DesktopAccent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskar::win32 {
namespace {

struct AccentCase {
    std::string name;
    // Red is in the lowest byte, so red and blue swap on the way out: 0xFF0000FF becomes
    // 0xFFFF0000.
    std::optional<std::uint32_t> accentColor;
    // Already in the order of the result, so only its alpha changes: 0xC40078D7 becomes
    // 0xFF0078D7.
    std::optional<std::uint32_t> colorizationColor;
    // Empty only when both inputs are; a stored zero still gives opaque black.
    std::optional<std::uint32_t> expected;
};

TEST(DesktopAccentTest, TheAccentComesFromTheWindowManagersValues)
{
    const std::vector<AccentCase> cases{
        {"nothing set", std::nullopt, std::nullopt, std::nullopt},
        // The default blue of Windows 10, stored red first: 0xFFD77800 is #0078D7.
        {"accent stored red first", 0xFFD77800u, std::nullopt, 0xFF0078D7u},
        {"a translucent accent is shown opaque", 0x40D77800u, std::nullopt, 0xFF0078D7u},
        {"red only", 0xFF0000FFu, std::nullopt, 0xFFFF0000u},
        {"blue only", 0xFFFF0000u, std::nullopt, 0xFF0000FFu},
        {"the accent wins over the colorisation", 0xFF00FF00u, 0xC4112233u, 0xFF00FF00u},
        {"the colorisation stored alpha first", std::nullopt, 0xC40078D7u, 0xFF0078D7u},
        {"black is a colour", 0x00000000u, std::nullopt, 0xFF000000u},
    };
    for (const AccentCase& c : cases) {
        EXPECT_EQ(DesktopAccent::fromDwmValues(c.accentColor, c.colorizationColor), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace veskar::win32
