#include "model/DisplayFormat.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <limits>

namespace veskar {
namespace {

constexpr qint64 kGiB = qint64(1) << 30;

TEST(DisplayFormat, MoneyIsCentsOverAHundredWithTwoDecimalsAndItsSign)
{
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
    const QTimeZone east8(8 * 3600);
    // 2024-03-07 01:05:09 UTC
    const qint64 instant = 1709773509;
    struct Case {
        const char* name;
        qint64 seconds;
        DateTimePattern pattern;
        QTimeZone zone;
        std::optional<const char*> text;
    };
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
        if (c.text) {
            EXPECT_EQ(text, std::optional<QString>(QString::fromUtf8(*c.text))) << c.name;
        } else {
            EXPECT_EQ(text, std::nullopt) << c.name;
        }
    }
}

// Right to left, a value set into a Persian sentence keeps its own order: it is written in a
// left-to-right isolate. Left to right nothing is added.
TEST(DisplayFormat, ValuesAreIsolatedFromTheirSentenceOnlyRightToLeft)
{
    const QChar open(0x2066);
    const QChar close(0x2069);
    const QTimeZone utc = QTimeZone::utc();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QString money = DisplayFormat::formatCnyFromCents(2600);
    const QString bytes = DisplayFormat::formatBytes(1024);
    const QString size = DisplayFormat::formatFileSize(1536);
    const QString gigabytes = DisplayFormat::formatTrafficGbFromBytes(qint64(1) << 30);
    const std::optional<QString> date = DisplayFormat::formatEpochSeconds(0, DateTimePattern::date, utc);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    EXPECT_EQ(money, open + QStringLiteral("\u00A526.00") + close);
    EXPECT_EQ(bytes, open + QStringLiteral("1.00 KB") + close);
    EXPECT_EQ(size, open + QStringLiteral("1.5 KB") + close);
    EXPECT_EQ(gigabytes, open + QStringLiteral("1.00 GB") + close);
    EXPECT_EQ(date, std::optional<QString>(open + QStringLiteral("1970-01-01") + close));
    EXPECT_EQ(DisplayFormat::formatCnyFromCents(2600), QStringLiteral("\u00A526.00"));
    EXPECT_EQ(DisplayFormat::formatEpochSeconds(0, DateTimePattern::date, utc),
        std::optional<QString>(QStringLiteral("1970-01-01")));
}

}  // namespace
}  // namespace veskar
