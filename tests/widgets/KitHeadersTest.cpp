// Screens include the model's records and the kit side by side; both must compile together
// and speak of the same enumerations.
#include "model/AppState.h"
#include "model/Enums.h"
#include "widgets/ColorScheme.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/ListItemHost.h"
#include "widgets/OpenRow.h"
#include "widgets/Theme.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace veskar {
namespace {

TEST(KitHeaders, TheKitUsesTheModelsBrightnessAndViewMode)
{
    static_assert(std::is_same_v<decltype(ColorScheme{}.brightness), Brightness>);
    static_assert(std::is_same_v<decltype(std::declval<ListItemHost&>().viewMode()), ViewMode>);
    EXPECT_EQ(viewModeForWidth(500), ViewMode::mobile);
    EXPECT_EQ(Theme::make(ColorScheme::lightBlueSeed, Brightness::dark).brightness(), Brightness::dark);
}

}  // namespace
}  // namespace veskar
