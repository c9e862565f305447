#include "platform/SystemVersion.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(SystemVersion, OtherSystemsReportZeroNotAnUnknownMarker)
{
    // Qt reports -1 for a version it does not know; the control layer stores a plain count.
    EXPECT_EQ(systemMajorVersion(), 0);
}

}  // namespace
}  // namespace veskar
