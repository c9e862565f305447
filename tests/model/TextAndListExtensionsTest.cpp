/*
 * Covers small helpers for numbers, strings and lists: shortening a number to two decimals,
 * recognising a web address, comparing without regard to case, and cutting a list into batches.
 * Each is a plain function checked against a table.
 */
#include "model/ListExtension.h"
#include "model/NumExt.h"
#include "model/StringExtension.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(NumExt, FixedKeepsAtMostTwoDecimalsWithoutTrailingZeros)
{
    // The number is rounded to two decimals before zeros are dropped, so 2.999 becomes 3.00 and
    // then 3. The trimming must stop at the decimal point, or 10 and 100 would lose digits that
    // count.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},
        {2, "2"},
        {1.234, "1.23"},
        {10, "10"},
        {0.1, "0.1"},
        {100, "100"},
        {0.004, "0"},
        {2.999, "3"},
        {-1.5, "-1.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumExt::fixed(value), QString::fromUtf8(text)) << value;
}

TEST(StringExtension, IsUrlIsCaseSensitiveAndAnchored)
{
    // The scheme must be exactly http or https in lower case and stand at the very start, so even
    // one leading blank is refused.
    const std::pair<const char*, bool> cases[] = {
        {"http://a", true},
        {"https://a.b/c", true},
        {"ftp://x", false},
        {"ftps://x", false},
        {"httpx://a", false},
        {"HTTP://a", false},
        {"example.com", false},
        {" https://a", false},
        {"file:///x", false},
    };
    for (const auto& [text, url] : cases)
        EXPECT_EQ(StringExtension::isUrl(QString::fromUtf8(text)), url) << text;
    EXPECT_EQ(StringExtension::compareToLower(QStringLiteral("Abc"), QStringLiteral("aBC")), 0);
    // This holds only with case folded, because an upper-case B sorts before a lower-case a by
    // character code.
    EXPECT_LT(StringExtension::compareToLower(QStringLiteral("a"), QStringLiteral("B")), 0);
    EXPECT_GT(StringExtension::compareToLower(QStringLiteral("c"), QStringLiteral("B")), 0);
}

TEST(ListExtension, BatchCutsIntoHundreds)
{
    struct Case {
        int size;
        QList<qsizetype> sizes;
    };
    // An empty list gives no batch at all, not one empty batch, and exactly 100 elements give no
    // empty batch after the full one.
    const Case cases[] = {{0, {}}, {1, {1}}, {100, {100}}, {101, {100, 1}}, {250, {100, 100, 50}}};
    for (const auto& c : cases) {
        QList<int> list;
        for (int i = 0; i < c.size; ++i)
            list.append(i);
        const auto batches = ListExtension::batch(list);
        QList<qsizetype> sizes;
        QList<int> joined;
        for (const auto& b : batches) {
            sizes.append(b.size());
            joined.append(b);
        }
        EXPECT_EQ(sizes, c.sizes) << c.size;
        // The sizes alone would not notice elements that were swapped, lost or repeated between
        // batches.
        EXPECT_EQ(joined, list);
    }
}

}  // namespace
}  // namespace veskar
