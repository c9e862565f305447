#include "service/hub/StderrLineSplitter.h"

#include <gtest/gtest.h>

namespace veskar::service {
namespace {

using Lines = std::vector<std::string>;

Lines splitAll(const std::vector<std::string>& chunks)
{
    StderrLineSplitter splitter;
    Lines lines;
    for (const auto& chunk : chunks) {
        for (auto& line : splitter.feed(chunk)) {
            lines.push_back(line);
        }
    }
    for (auto& line : splitter.finish()) {
        lines.push_back(line);
    }
    return lines;
}

TEST(StderrLineSplitter, CutsAtLineFeedsAcrossReads)
{
    EXPECT_EQ(splitAll({"a\nb", "c\n", "\n"}), (Lines{"a", "bc", ""}));
    EXPECT_EQ(splitAll({"one\r\n", "two\r", "\n"}), (Lines{"one", "two"}));
    // Only one carriage return is dropped, and only right before the line feed.
    EXPECT_EQ(splitAll({"x\r\r\n", "y\rz\n"}), (Lines{"x\r", "y\rz"}));
}

TEST(StderrLineSplitter, KeepsTheTailWithoutALineFeed)
{
    EXPECT_EQ(splitAll({"done\nlast words"}), (Lines{"done", "last words"}));
    EXPECT_EQ(splitAll({"ends\r"}), (Lines{"ends\r"}));
    EXPECT_EQ(splitAll({}), Lines{});
}

TEST(StderrLineSplitter, InvalidUtf8BecomesReplacementCharactersAndReadingGoesOn)
{
    EXPECT_EQ(splitAll({"bad \xff byte\n", "next\n"}), (Lines{"bad \xEF\xBF\xBD byte", "next"}));
    // A multi-byte character split between two reads is kept whole.
    EXPECT_EQ(splitAll({"caf\xC3", "\xA9\n"}), (Lines{"caf\xC3\xA9"}));
}

}  // namespace
}  // namespace veskar::service
