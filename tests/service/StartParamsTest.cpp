/*
 * Checks how StartParams::parse turns a request body into a path and an argument, or into an error
 * text. Both tables run through loops that hand each body to the parser with a fresh error string.
 * Accepted bodies are compared field by field; rejected ones must name their cause and end in a
 * line and column. The last two tests pin behaviour at great nesting depth and the exact position
 * numbers.
 */
#include "service/hub/StartParams.h"

#include <gtest/gtest.h>

#include <regex>

namespace veskar::service {
namespace {

struct AcceptCase {
    const char* body;
    const char* path;
    const char* arg;
};

TEST(StartParams, AcceptsTheObjectAndTheTwoStringArray)
{
    const AcceptCase cases[] = {
        {R"({"path":"C:\\v\\core.exe","arg":"4242"})", "C:\\v\\core.exe", "4242"},
        {" \n {\"arg\": \"1\", \"path\": \"/p\", \"extra\": [1, {\"path\": 2}]} \r\n ", "/p", "1"},
        {R"(["/p", ""])", "/p", ""},
        {R"({"path":"caf\u00e9","arg":"x"})", "caf\xC3\xA9", "x"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto params = StartParams::parse(c.body, error);
        // This has to be an ASSERT, because the next lines dereference params.
        ASSERT_TRUE(params) << c.body << " -> " << error;
        EXPECT_EQ(params->path, c.path);
        EXPECT_EQ(params->arg, c.arg);
    }
}

struct RejectCase {
    const char* body;
    // A fragment the message must contain, so the rest of the wording may change without breaking
    // the row.
    const char* mentions;
};

TEST(StartParams, RejectsWithAMessageEndingInItsPosition)
{
    const RejectCase cases[] = {
        {"", "end of input"},
        {"   ", "end of input"},
        {R"({"path":"/p"})", "missing field `arg`"},
        {R"({"arg":"1"})", "missing field `path`"},
        {R"({"path":null,"arg":"1"})", "invalid type: null, expected a string"},
        {R"({"path":"/p","arg":4242})", "invalid type: integer `4242`, expected a string"},
        {R"({"path":"/p","path":"/q","arg":"1"})", "duplicate field `path`"},
        {R"(["/p"])", "invalid length 1, expected struct StartParams"},
        {R"(["/p","1","x"])", "invalid length 3, expected struct StartParams"},
        {R"(["/p",true])", "invalid type: boolean `true`, expected a string"},
        {R"("text")", "expected struct StartParams"},
        {"42", "expected struct StartParams"},
        {R"({"path":"/p","arg":"1"} {})", "expected end of input"},
        {R"({"path":"/p","arg":"1")", "end of input"},
        {"{\"path\":\"\xff\",\"arg\":\"1\"}", "UTF-8"},
        // Numbers beyond a double are read errors, not exceptions that end the service.
        {R"({"path":1e999,"arg":"1"})", "number overflow parsing '1e999'"},
        {R"(["/x",1e400])", "number overflow parsing '1e400'"},
        {R"({"path":"/p","arg":"1","extra":-1e309})", "number overflow"},
        {R"({"path":18446744073709551616,"arg":"1"})", "invalid type: floating point"},
    };
    // The $ anchor makes the position the very end of the message; text added after the column
    // would fail every row.
    const std::regex position(" at line [0-9]+ column [0-9]+$");
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(StartParams::parse(c.body, error)) << c.body;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.body << " -> " << error;
        EXPECT_TRUE(std::regex_search(error, position)) << error;
    }
}

TEST(StartParams, ADeeplyNestedBodyIsAnErrorLikeAnyOther)
{
    // The outermost array holds exactly one element, the next array, so the expected complaint is
    // about length 1 and not about the depth.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    std::string error;
    EXPECT_FALSE(StartParams::parse(deep, error));
    EXPECT_NE(error.find("invalid length 1"), std::string::npos) << error;
}

TEST(StartParams, PositionCountsLinesAndColumns)
{
    std::string error;
    EXPECT_FALSE(StartParams::parse("{\n  \"path\": \"/p\"\n}", error));
    // The closing brace, where the object turns out to be incomplete, is the first character of
    // the third line.
    EXPECT_EQ(error, "missing field `arg` at line 3 column 1");
    EXPECT_FALSE(StartParams::parse("{\n  \"path\": 1e999}", error));
    // Columns count from 1: two spaces, the quoted key in 3 to 8, the colon in 9, a space in 10,
    // and 1e999 in 11 to 15. The reported column is the number's last character.
    EXPECT_EQ(error, "number overflow parsing '1e999' at line 2 column 15");
}

}  // namespace
}  // namespace veskar::service
