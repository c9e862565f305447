/*
 * Runs pairs of account and profile addresses through AccountSubscriptionAddress::matches. Equal
 * addresses match once outer spaces are gone, and so do addresses with the same path and token on
 * different hosts. Without a token, a different host is enough to refuse.
 */
#include "control/AccountSubscriptionAddress.h"

#include <gtest/gtest.h>

#include <optional>

namespace veskar {
namespace {

TEST(AccountSubscriptionAddressTest, TheSameAddressOrTheSameTokenUnderAnotherOriginIsTheAccounts)
{
    struct Case {
        const char* name;
        // An absent address is kept apart from a blank one; neither matches.
        std::optional<const char*> account;
        const char* profile;
        bool matches;
    };
    // The blank account row pairs two texts that would be equal after trimming, so blankness has
    // to be ruled out before the comparison.
    const Case cases[] = {
        {"no account address", std::nullopt, "https://panel.example/api/sub?token=a", false},
        {"a blank account address", "  ", "", false},
        {"the same address", "https://panel.example/api/sub?token=a", "https://panel.example/api/sub?token=a", true},
        {"the same address with spaces", " https://panel.example/api/sub?token=a",
            "https://panel.example/api/sub?token=a ", true},
        {"the panel moved", "https://new.example/api/sub?token=a", "https://panel.example/api/sub?token=a", true},
        {"another token", "https://panel.example/api/sub?token=b", "https://panel.example/api/sub?token=a", false},
        {"another path", "https://panel.example/api/v2/sub?token=a", "https://panel.example/api/sub?token=a", false},
        {"no token moved elsewhere", "https://new.example/sub", "https://panel.example/sub", false},
        {"a profile without an address", "https://panel.example/api/sub?token=a", "", false},
    };
    for (const Case& c : cases) {
        const std::optional<QString> account =
            c.account ? std::optional<QString>(QString::fromUtf8(*c.account)) : std::nullopt;
        EXPECT_EQ(AccountSubscriptionAddress::matches(account, QString::fromUtf8(c.profile)), c.matches) << c.name;
    }
}

}  // namespace
}  // namespace veskar
