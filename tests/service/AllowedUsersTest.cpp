#include "service/linux/AllowedUsers.h"

#include <gtest/gtest.h>

namespace veskar::service {
namespace {

struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> allowed;
    std::vector<std::string> refused;
};

TEST(AllowedUsers, NamedUsersAndGroupMembers)
{
    // root (0) is in the group root (0); nobody (65534) is in neither.
    const Case cases[] = {
        {{}, {}, {"0", "65534"}},
        {{"--allow-user=root"}, {"0"}, {"65534", "00x", "", "-1"}},
        {{"--allow-user=65534"}, {"65534"}, {"0"}},
        {{"--allow-user=65534", "--allow-user=0"}, {"65534", "0"}, {"1"}},
        {{"--allow-group=root"}, {"0"}, {"65534"}},
        {{"--allow-group=0"}, {"0"}, {"65534"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<AllowedUsers> users = AllowedUsers::fromArguments(c.arguments, error);
        ASSERT_TRUE(users.has_value()) << error;
        EXPECT_EQ(users->empty(), c.arguments.empty());
        for (const std::string& uid : c.allowed) {
            EXPECT_TRUE(users->allows(uid)) << uid;
            EXPECT_TRUE(users->allows(uid)) << uid << " (asked again)";
        }
        for (const std::string& uid : c.refused) {
            EXPECT_FALSE(users->allows(uid)) << uid;
        }
    }
}

TEST(AllowedUsers, AnUnknownNameOrArgumentIsAnError)
{
    const std::pair<std::string, std::string> cases[] = {
        {"--allow-user=no-such-user-here", "unknown user \"no-such-user-here\""},
        {"--allow-group=no-such-group-here", "unknown group \"no-such-group-here\""},
        {"--allow-user=", "unknown user \"\""},
        {"--port=1", "unknown argument \"--port=1\" (expected --allow-user=NAME, --allow-group=NAME or --socket=PATH)"},
    };
    for (const auto& [argument, message] : cases) {
        std::string error;
        EXPECT_FALSE(AllowedUsers::fromArguments({argument}, error).has_value()) << argument;
        EXPECT_EQ(error, message);
    }
}

}  // namespace
}  // namespace veskar::service
