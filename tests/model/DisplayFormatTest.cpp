/*
 * Pins the exact text that DisplayFormat produces for money, traffic, byte counts and timestamps.
 * Each test walks a table of inputs and expected strings chosen around the points where the output
 * changes: a sign, a rounding step, a unit limit or the end of the numeric range. The functions
 * are called directly and share no state, so the order of tests and rows does not matter.
 */
#include "model/DisplayFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace veskar {
namespace {

// The cast makes this a 64-bit value, which products such as 1024 * kGiB below need.
constexpr qint64 kGiB = qint64(1) << 30;

TEST(DisplayFormat, MoneyIsCentsOverAHundredWithTwoDecimalsAndItsSign)
{
    // The minus sign follows the currency mark and must survive a whole part of zero: -50 / 100 is
    // 0 in integer division, yet the text reads -0.50. The smallest qint64 has no positive
    // counterpart, so simply negating it cannot yield its digits.
    const std::pair<qint64, const char*> cases[] = {
        {0, "¥0.00"},
        {5, "¥0.05"},
        {99, "¥0.99"},
        {100, "¥1.00"},
        {1990, "¥19.90"},
        {12345, "¥123.45"},
        {-1, "¥-0.01"},
        {-50, "¥-0.50"},
        {-1990, "¥-19.90"},
        // Beyond what a double holds exactly: the last cent stays.
        {9007199254740993, "¥90071992547409.93"},
        {std::numeric_limits<qint64>::max(), "¥92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), "¥-92233720368547758.08"},
    };
    for (const auto& [cents, text] : cases) {
        EXPECT_EQ(DisplayFormat::formatCnyFromCents(cents), QString::fromUtf8(text)) << cents;
    }
}

TEST(DisplayFormat, GigabytesAreTheCountOverTwoToTheThirtyWithTwoDecimals)
{
    // The result is rounded, not cut: kGiB / 100 is 10737418 bytes, or 0.0099999 GB, and shows as
    // 0.01, and one byte less than a full unit already shows as 1.00.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0.00 GB"},
        {1023, "0.00 GB"},
        {kGiB / 100, "0.01 GB"},
        {kGiB - 1, "1.00 GB"},
        {kGiB, "1.00 GB"},
        {kGiB + kGiB / 2, "1.50 GB"},
        {100 * kGiB, "100.00 GB"},
        {-kGiB / 2, "-0.50 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(DisplayFormat::formatTrafficGbFromBytes(bytes), QString::fromUtf8(text)) << bytes;
    }
}

TEST(DisplayFormat, BytesStepUpAUnitAtEachPowerOf1024)
{
    // The unit is picked from the byte count before rounding. So 1048575 is still KB and reads
    // 1024.00, not 1.00 MB. Plain bytes have no decimals, and 1024 GB stays in GB. In contrast to
    // TrafficValue, exactly 1024 already moves up.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {kGiB - 1, "1024.00 MB"},
        {kGiB, "1.00 GB"},
        {1024 * kGiB, "1024.00 GB"},
        {-5, "-5 B"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(DisplayFormat::formatBytes(bytes), QString::fromUtf8(text)) << bytes;
    }
}

TEST(DisplayFormat, EpochSecondsAreWrittenInTheGivenZoneWithEachPattern)
{
    const QTimeZone utc = QTimeZone::utc();
    // The offset is given in seconds east of UTC, so a negative one lies west.
    const QTimeZone east8(8 * 3600);
    // 2024-03-07 01:05:09 UTC
    const qint64 instant = 1709773509;
    struct Case {
        const char* name;
        qint64 seconds;
        DateTimePattern pattern;
        QTimeZone zone;
        // Empty where the instant cannot be turned into a date and no text is expected.
        std::optional<const char*> text;
    };
    // At two hours west, 01:05 on 7 March becomes 23:05 on 6 March, so the zone has to be applied
    // before the date is taken.
    const Case cases[] = {
        {"date", instant, DateTimePattern::date, utc, "2024-03-07"},
        {"minutes", instant, DateTimePattern::minutes, utc, "2024-03-07 01:05"},
        {"seconds", instant, DateTimePattern::seconds, utc, "2024-03-07 01:05:09"},
        {"minutes in another zone", instant, DateTimePattern::minutes, east8, "2024-03-07 09:05"},
        {"the zone moves the day", instant, DateTimePattern::date, QTimeZone(-2 * 3600), "2024-03-06"},
        {"zero", 0, DateTimePattern::seconds, utc, "1970-01-01 00:00:00"},
        {"before 1970", -1, DateTimePattern::seconds, utc, "1969-12-31 23:59:59"},
        {"a year below 1000 is not padded", -40000000000, DateTimePattern::date, utc, "702-06-15"},
        {"too far to be a date", std::numeric_limits<qint64>::max(), DateTimePattern::date, utc, std::nullopt},
        {"too far back to be a date", std::numeric_limits<qint64>::min(), DateTimePattern::minutes, utc, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto text = DisplayFormat::formatEpochSeconds(c.seconds, c.pattern, c.zone);
        // Both branches compare optionals, so a result that is unexpectedly absent fails the row
        // and is never dereferenced.
        if (c.text) {
            EXPECT_EQ(text, std::optional<QString>(QString::fromUtf8(*c.text))) << c.name;
        } else {
            EXPECT_EQ(text, std::nullopt) << c.name;
        }
    }
}

}  // namespace
}  // namespace veskar
