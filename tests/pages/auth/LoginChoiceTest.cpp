/*
 * Checks that ticking automatic login or remember locks the other box until it is unticked, and
 * that a toggle returns whether it took effect.
 */
#include "pages/auth/LoginChoice.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(LoginChoiceTest, OneTickedBoxLocksTheOther)
{
    LoginChoice c;
    EXPECT_TRUE(c.toggleAutoLogin());
    EXPECT_FALSE(c.canToggleRemember());
    EXPECT_FALSE(c.toggleRemember());
    EXPECT_FALSE(c.remember());
    EXPECT_TRUE(c.toggleAutoLogin());
    EXPECT_TRUE(c.toggleRemember());
    EXPECT_FALSE(c.toggleAutoLogin());
    EXPECT_TRUE(c.remember());
    EXPECT_FALSE(c.autoLogin());
    // Both flags restored at once resolve to automatic login.
    c.restore(true, true);
    EXPECT_TRUE(c.autoLogin());
    EXPECT_FALSE(c.remember());
}

}  // namespace
}  // namespace veskar
