/*
 * Pins how one argument is quoted for a Windows command line and how the quoted program path and
 * its argument are joined.
 */
#include "service/hub/CoreCommandLine.h"

#include <gtest/gtest.h>

namespace veskar::service {
namespace {

struct QuoteCase {
    const char* arg;
    const char* quoted;
};

TEST(CoreCommandLine, QuotesTheArgumentByTheUsualSplittingRules)
{
    const QuoteCase cases[] = {
        {"4242", "4242"},
        {"", R"("")"},
        {"a b", R"("a b")"},
        {"a\tb", "\"a\tb\""},
        {R"(a"b)", R"(a\"b)"},
        {R"(a\"b)", R"(a\\\"b)"},
        {R"(a\b)", R"(a\b)"},
        {R"(a\\b)", R"(a\\b)"},
        {R"(a b\)", R"("a b\\")"},
        {R"(a\)", R"(a\)"},
        {R"(x y\\)", R"("x y\\\\")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoteWindowsArgument(c.arg), c.quoted) << c.arg;
    }
}

TEST(CoreCommandLine, PathInQuotesThenTheArgument)
{
    EXPECT_EQ(coreCommandLine("C:\\Program Files\\V\\core.exe", "4242"), "\"C:\\Program Files\\V\\core.exe\" 4242");
    EXPECT_EQ(coreCommandLine("C:\\v\\core.exe", ""), "\"C:\\v\\core.exe\" \"\"");
}

}  // namespace
}  // namespace veskar::service
