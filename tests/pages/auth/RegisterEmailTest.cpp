/*
 * Checks how the address for a registration is put together: without endings the trimmed text is
 * used whole, and with endings only the part before the first "@" is kept and joined to the chosen
 * one.
 */
#include "pages/auth/RegisterEmail.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(RegisterEmailTest, WithoutEndingsTheTrimmedTextIsTheAddress)
{
    RegisterEmail email;
    email.setTyped(QStringLiteral("  ann@mail.com "));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@mail.com"));
    EXPECT_EQ(email.chosenSuffix(), std::nullopt);
}

TEST(RegisterEmailTest, TheLocalPartJoinsTheChosenEnding)
{
    RegisterEmail email({QStringLiteral("@a.com"), QStringLiteral("@b.org")});
    // The first ending is chosen from the start, before any call to chooseSuffix().
    EXPECT_EQ(email.chosenSuffix(), QStringLiteral("@a.com"));
    email.setTyped(QStringLiteral(" ann "));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@a.com"));
    // A new ending changes the composed address without the text being set again.
    email.chooseSuffix(QStringLiteral("@b.org"));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@b.org"));
    // What follows the first "@" is replaced by the chosen ending.
    email.setTyped(QStringLiteral("ann@elsewhere.net"));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@b.org"));
    EXPECT_EQ(email.localPart(), QStringLiteral("ann"));
}

}  // namespace
}  // namespace veskar
