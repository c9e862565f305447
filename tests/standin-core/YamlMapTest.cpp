/*
 * Checks how merge keys in YAML mappings are resolved, by converting a parsed value to JSON and
 * comparing it with the expected result. The read() helper recurses through mappings and lists and
 * takes each mapping's entries from YamlMap, so nested values are resolved as well. A table of
 * cases drives most checks, including the error texts; two separate tests cover source lines and a
 * mapping that merges itself.
 */
#include "YamlMap.h"

#include "ProfileConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veskar::standin {
namespace {

// The document's mapping under "x", with every mapping in it read through YamlMap.
nlohmann::json read(const YAML::Node& node)
{
    if (node.IsMap()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : YamlMap(node).entries())
            object[key.Scalar()] = read(value);
        return object;
    }
    if (node.IsSequence()) {
        nlohmann::json array = nlohmann::json::array();
        for (const YAML::Node& item : node)
            array.push_back(read(item));
        return array;
    }
    if (node.IsNull())
        return nullptr;
    // Scalars stay text whatever they look like, so `ka: 1` becomes "1" and the expected JSON has
    // to quote its numbers.
    return node.Scalar();
}

struct MergeCase {
    // Used as the test name's suffix, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char* name;
    const char* yaml;
    const char* expected;  // JSON of "x", or the error
};

class YamlMergeKeys : public ::testing::TestWithParam<MergeCase> { };

TEST_P(YamlMergeKeys, ResolveAsYaml11Says)
{
    const YAML::Node document = YAML::Load(std::string("a: &a {k: a, ka: 1}\nb: &b {k: b, kb: 2}\n") + GetParam().yaml);
    nlohmann::json resolved;
    std::string error;
    try {
        resolved = read(document["x"]);
    } catch (const ProfileError& e) {
        error = e.what();
    }
    if (error.empty())
        EXPECT_EQ(resolved, nlohmann::json::parse(GetParam().expected));
    else
        EXPECT_EQ(error, GetParam().expected);
}

// In "nested", *a comes first and supplies k=a and ka=1; *c then adds kc=3 and, through its own
// merge of *b, kb=2, while the k=b it also brings loses to the earlier one.
INSTANTIATE_TEST_SUITE_P(Cases, YamlMergeKeys,
    ::testing::Values(MergeCase{"none", "x: {k: x}\n", R"({"k":"x"})"},
        MergeCase{"oneMapping", "x: {<<: *a, own: 3}\n", R"({"k":"a","ka":"1","own":"3"})"},
        MergeCase{"ownKeyWins", "x: {<<: *a, k: x}\n", R"({"k":"x","ka":"1"})"},
        MergeCase{"ownKeyWinsWrittenFirst", "x: {k: x, <<: *a}\n", R"({"k":"x","ka":"1"})"},
        MergeCase{"ownNullWins", "x: {<<: *a, k: ~}\n", R"({"k":null,"ka":"1"})"},
        MergeCase{"listEarlierWins", "x: {<<: [*a, *b]}\n", R"({"k":"a","ka":"1","kb":"2"})"},
        MergeCase{"listOtherOrder", "x: {<<: [*b, *a]}\n", R"({"k":"b","ka":"1","kb":"2"})"},
        MergeCase{"nested", "c: &c {<<: *b, kc: 3}\nx: {<<: [*a, *c]}\n", R"({"k":"a","ka":"1","kb":"2","kc":"3"})"},
        MergeCase{"nestedOwnKeyWins", "c: &c {<<: *a, k: c}\nx: {<<: *c}\n", R"({"k":"c","ka":"1"})"},
        MergeCase{"inlineMapping", "x: {<<: {k: i, ki: 4}, own: 3}\n", R"({"k":"i","ki":"4","own":"3"})"},
        MergeCase{"blockStyle", "x:\n  <<: *b\n  own: 3\n", R"({"k":"b","kb":"2","own":"3"})"},
        MergeCase{"quotedKeyIsPlain", "x: {\"<<\": 1}\n", R"({"<<":"1"})"},
        MergeCase{"sameAnchorTwice", "x: {<<: [*a, *a]}\n", R"({"k":"a","ka":"1"})"},
        MergeCase{"insideAList", "x: [{<<: *a, n: 1}, {<<: *b}]\n",
            R"([{"k":"a","ka":"1","n":"1"},{"k":"b","kb":"2"}])"},
        MergeCase{"mergeOfAText", "t: &t text\nx: {<<: *t}\n",
            "line 3: a merge key (<<) must hold a mapping or a list of mappings"},
        MergeCase{"listWithAText", "x: {<<: [*a, 5]}\n",
            "line 3: a merge key (<<) must hold a mapping or a list of mappings"},
        MergeCase{"mergeOfNothing", "x: {<<: , k: x}\n",
            "line 3: a merge key (<<) must hold a mapping or a list of mappings"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(YamlMap, MergedValuesKeepTheirLines)
{
    const YAML::Node document = YAML::Load("base: &base\n  port: 80\n  server: s\nx:\n  <<: *base\n  server: t\n");
    YamlMap x(document["x"]);
    EXPECT_EQ(x["port"].Mark().line + 1, 2);
    EXPECT_EQ(x["server"].Scalar(), "t");
    EXPECT_EQ(x["server"].Mark().line + 1, 6);
    EXPECT_TRUE(x["missing"].IsNull());
    EXPECT_EQ(x.line(), 5);
}

TEST(YamlMap, AMappingThatMergesItselfEndsTheLoop)
{
    // The alias points back to the mapping that contains it, so following merges without a stop
    // would never end; only the mapping's own k is expected.
    const YAML::Node document = YAML::Load("x: &x\n  k: 1\n  <<: *x\n");
    EXPECT_EQ(read(document["x"]), nlohmann::json({{"k", "1"}}));
}

}  // namespace
}  // namespace veskar::standin
