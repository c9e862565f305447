#include "pages/auth/RegisterEmail.h"
#include "pages/auth/GuestConfig.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(GuestConfigTest, OnlyTheNumberOneSwitchesARequirementOn)
{
    const struct {
        Json value;
        bool required;
    } cases[] = {{1, true}, {1.0, true}, {0, false}, {true, false}, {"1", false}, {nullptr, false}, {2, false}};
    for (const auto& c : cases) {
        const GuestConfig config =
            GuestConfig::fromJson(Json{{"is_email_verify", c.value}, {"is_invite_force", c.value}});
        EXPECT_EQ(config.emailCodeRequired, c.required) << c.value.dump();
        EXPECT_EQ(config.inviteRequired, c.required) << c.value.dump();
    }
}

TEST(GuestConfigTest, EndingsAreTextsBeginningWithAtWithoutEmptyOnes)
{
    const GuestConfig config =
        GuestConfig::fromJson(Json::parse(R"({"email_whitelist_suffix": ["mail.com", "", null, "@corp.net", 7]})"));
    EXPECT_EQ(config.suffixes,
        (QStringList{QStringLiteral("@mail.com"), QStringLiteral("@corp.net"), QStringLiteral("@7")}));
    EXPECT_TRUE(GuestConfig::fromJson(Json{{"email_whitelist_suffix", "mail.com"}}).suffixes.isEmpty());
    EXPECT_TRUE(GuestConfig::fromJson(Json::array()).suffixes.isEmpty());
    EXPECT_FALSE(GuestConfig::fromJson(Json()).emailCodeRequired);
}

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
    EXPECT_EQ(email.chosenSuffix(), QStringLiteral("@a.com"));
    email.setTyped(QStringLiteral(" ann "));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@a.com"));
    email.chooseSuffix(QStringLiteral("@b.org"));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@b.org"));
    // What follows the first "@" is replaced by the chosen ending.
    email.setTyped(QStringLiteral("ann@elsewhere.net"));
    EXPECT_EQ(email.composed(), QStringLiteral("ann@b.org"));
    EXPECT_EQ(email.localPart(), QStringLiteral("ann"));
}

}  // namespace
}  // namespace veskar
