#include "control/NavigationItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

// The navigation is rebuilt only when an entry really changed: an entry whose page factory is
// another object is another entry, even with equal fields.
TEST(NavigationItem, ComparesItsPageByIdentity)
{
    auto page = std::make_shared<const NavigationItem::PageFactory>();
    NavigationItem n1{.label = PageLabel::logs, .fragment = page};
    NavigationItem n2 = n1;
    EXPECT_EQ(n1, n2);
    n2.fragment = std::make_shared<const NavigationItem::PageFactory>();
    EXPECT_NE(n1, n2);
}

}  // namespace
}  // namespace veskar
