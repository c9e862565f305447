#include "model/BoundedJson.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

std::string nested(int depth, const std::string& inner = "1")
{
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

TEST(BoundedJson, DepthIsCountedOutsideStringsOnly)
{
    struct Case {
        std::string text;
        bool tooDeep;
    };
    const Case cases[] = {
        {nested(json::kMaxDepth), false},
        {nested(json::kMaxDepth + 1), true},
        {"{\"data\":" + nested(json::kMaxDepth - 1) + "}", false},
        {"{\"data\":" + nested(json::kMaxDepth) + "}", true},
        // Brackets inside texts, escaped quotes and escaped backslashes included, are no nesting.
        {"[\"" + std::string(500, '[') + "\"]", false},
        {R"(["\"[[[[", "\\", {"k\\\"[": "]]]]"}])", false},
        {"[\"\\\\\"," + nested(json::kMaxDepth) + "]", true},
        // Siblings do not add up.
        {nested(100) + "," + nested(100), false},
        {nested(200'000), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::nestsDeeperThan(c.text), c.tooDeep) << c.text.substr(0, 80);
    }
}

TEST(BoundedJson, TooDeepDocumentsAreRefusedBeforeTheyAreBuilt)
{
    // 200,000 levels: building and copying such a value would overflow the stack.
    const std::string deep = "{\"data\":" + nested(200'000) + "}";
    EXPECT_THROW(json::parseBounded(deep), JsonDepthError);
    EXPECT_THROW(json::parseBounded<nlohmann::json>(QByteArray::fromStdString(deep)), JsonDepthError);
    EXPECT_TRUE(json::parseBoundedOrDiscarded(deep).is_discarded());
    EXPECT_TRUE(json::parseBoundedOrDiscarded<nlohmann::json>(QByteArray("{\"a\":")).is_discarded());

    const OrderedJson fine = json::parseBounded(nested(json::kMaxDepth));
    OrderedJson copy = fine;  // a value at the limit is copied without trouble
    EXPECT_EQ(copy, fine);
    EXPECT_EQ(json::parseBounded(R"({"b":1,"a":[2]})").dump(), R"({"b":1,"a":[2]})");
    EXPECT_ANY_THROW(json::parseBounded("{"));
}

}  // namespace
}  // namespace veskar
