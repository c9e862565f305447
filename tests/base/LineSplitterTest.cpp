/*
 * Feeds byte chunks to a LineSplitter in order and compares the lines it returns with the expected
 * list. One splitter serves all reads of a case, so text without a line end carries over to the
 * next feed.
 */
#include "base/LineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskar {
namespace {

struct SplitCase {
    const char* name;
    /// The reads, in order.
    std::vector<std::string> reads;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class LineSplitterCases : public testing::TestWithParam<SplitCase> { };

TEST_P(LineSplitterCases, CutsTheStreamAtEachLineEnd)
{
    LineSplitter splitter;
    std::vector<std::string> lines;
    for (const std::string& read : GetParam().reads) {
        for (const QByteArray& line : splitter.feed(QByteArray::fromStdString(read))) {
            lines.push_back(line.toStdString());
        }
    }
    EXPECT_EQ(lines, GetParam().lines);
}

const std::string kLong(300000, 'x');

// In crLfAcrossReads the "\n" opening the second read completes the earlier "\r", so no empty line
// appears between "a" and "b".
INSTANTIATE_TEST_SUITE_P(Cases, LineSplitterCases,
    testing::Values(SplitCase{"newlines", {"a\nbc\n\nd"}, {"a", "bc", ""}},
        SplitCase{"allThreeEnds", {"a\rb\r\nc\nd\r"}, {"a", "b", "c", "d"}},
        SplitCase{"crLfAcrossReads", {"a\r", "\nb\n"}, {"a", "b"}},
        SplitCase{"crThenOtherLine", {"a\r", "b\n"}, {"a", "b"}},
        SplitCase{"lineAcrossReads", {"ab", "cd", "e\nf", "g\n"}, {"abcde", "fg"}},
        SplitCase{"longLineAcrossReads", {kLong, kLong + "\r\nshort\r", "\n"}, {kLong + kLong, "short"}},
        SplitCase{"onlyCarriageReturnsAfterALongLine", {kLong + "\ra\rb\r"}, {kLong, "a", "b"}},
        SplitCase{"nothingEnded", {"abc", "def"}, {}}),
    [](const testing::TestParamInfo<SplitCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace veskar
