/*
 * Checks on which side a label draws its text, and how formatted values are wrapped and joined to
 * captions. The label tests render the widget to an image and compare the middle of the drawn
 * pixels with the middle of the label, so they judge the visible result and not only the alignment
 * property. The formatter tests compare exact strings, invisible direction marks included. One of
 * them switches the application's layout direction and has to put it back, because that setting is
 * shared by the whole process.
 */
#include "widgets/PlainLabel.h"

#include "model/DisplayFormat.h"

#include <QGuiApplication>

#include <QImage>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The horizontal middle of what the label drew, in pixels from its left edge.
int inkCentre(PlainLabel& label)
{
    // The fixed width makes 200 the dividing line that the tests compare against.
    label.resize(400, 40);
    const QImage image = label.grab().toImage();
    // The corner pixel stands for the background, which holds as long as no glyph reaches it.
    const QRgb background = image.pixel(0, 0);
    // The bounds start inverted, so the first differing pixel sets both. Ink from x = 340 to 396
    // gives (340 + 396) / 2 = 368; with no ink, right stays -1 and the result is -1.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < 0 ? -1 : (left + right) / 2;
}

TEST(PlainLabelTest, TheLeadingSideFollowsTheLayoutNotTheLettersOfTheText)
{
    enum class Side { left, right };
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        QString text;
        std::optional<Qt::Alignment> alignment;
        Side side;
    };
    const QString persian = QStringLiteral("\u0645\u0628\u0644\u063A");
    // Qt mirrors AlignRight in a right-to-left widget, so it means the trailing side and lands on
    // the left. AlignAbsolute switches the mirroring off, so the last case stays on the left as
    // written.
    const Case cases[] = {
        {"a date right to left", Qt::RightToLeft, QStringLiteral("2026-12-16"), std::nullopt, Side::right},
        {"an e-mail right to left", Qt::RightToLeft, QStringLiteral("user@example.com"), std::nullopt, Side::right},
        {"a date left to right", Qt::LeftToRight, QStringLiteral("2026-12-16"), std::nullopt, Side::left},
        {"Persian right to left", Qt::RightToLeft, persian, std::nullopt, Side::right},
        {"Persian left to right", Qt::LeftToRight, persian, std::nullopt, Side::left},
        {"trailing right to left", Qt::RightToLeft, QStringLiteral("42"), Qt::AlignRight | Qt::AlignVCenter,
            Side::left},
        {"absolute left right to left", Qt::RightToLeft, QStringLiteral("42"),
            Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter, Side::left},
    };
    for (const auto& c : cases) {
        PlainLabel label(c.text);
        label.setLayoutDirection(c.direction);
        // Without an alignment the label keeps its default. With one, the getter must return
        // exactly what was set, even where the text is drawn on the other side.
        if (c.alignment) {
            label.setAlignment(*c.alignment);
            EXPECT_EQ(label.alignment(), *c.alignment) << c.name;
        }
        const int centre = inkCentre(label);
        // Stops on a blank picture, since -1 would otherwise pass for the left side below.
        ASSERT_GE(centre, 0) << c.name;
        EXPECT_EQ(centre > 200 ? Side::right : Side::left, c.side) << c.name;
    }
}

TEST(PlainLabelTest, TurnsWithALiveChangeOfDirection)
{
    // One label is used throughout, so a side worked out only at construction would fail after the
    // first switch.
    PlainLabel label(QStringLiteral("\u00A526.00"));
    EXPECT_LT(inkCentre(label), 200);
    label.setLayoutDirection(Qt::RightToLeft);
    EXPECT_GT(inkCentre(label), 200);
    label.setLayoutDirection(Qt::LeftToRight);
    EXPECT_LT(inkCentre(label), 200);
}

// Right to left, a value set into a Persian sentence keeps its own order: it is written in a
// left-to-right isolate. Left to right nothing is added.
TEST(DisplayFormat, ValuesAreIsolatedFromTheirSentenceOnlyRightToLeft)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; neither is visible in a failure
    // message.
    const QChar open(0x2066);
    const QChar close(0x2069);
    const QTimeZone utc = QTimeZone::utc();
    // All values are formatted before the direction is set back, and the comparisons come
    // afterwards, so a mismatch cannot leave later tests running right to left.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QString money = DisplayFormat::formatCnyFromCents(2600);
    const QString bytes = DisplayFormat::formatBytes(1024);
    const QString size = DisplayFormat::formatFileSize(1536);
    const QString gigabytes = DisplayFormat::formatTrafficGbFromBytes(qint64(1) << 30);
    const QString planTraffic = DisplayFormat::formatWholeGb(100);
    // The zone is given as UTC because second 0 falls on 1969-12-31 in zones west of it.
    const std::optional<QString> date = DisplayFormat::formatEpochSeconds(0, DateTimePattern::date, utc);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    EXPECT_EQ(money, open + QStringLiteral("\u00A526.00") + close);
    EXPECT_EQ(bytes, open + QStringLiteral("1.00 KB") + close);
    EXPECT_EQ(size, open + QStringLiteral("1.5 KB") + close);
    EXPECT_EQ(gigabytes, open + QStringLiteral("1.00 GB") + close);
    EXPECT_EQ(planTraffic, open + QStringLiteral("100 GB") + close);
    EXPECT_EQ(date, std::optional<QString>(open + QStringLiteral("1970-01-01") + close));
    // The same inputs now come back bare, so the direction is looked up at each call and not
    // remembered from the first.
    EXPECT_EQ(DisplayFormat::formatCnyFromCents(2600), QStringLiteral("\u00A526.00"));
    EXPECT_EQ(DisplayFormat::formatWholeGb(100), QStringLiteral("100 GB"));
    EXPECT_EQ(DisplayFormat::formatEpochSeconds(0, DateTimePattern::date, utc),
        std::optional<QString>(QStringLiteral("1970-01-01")));
}

// A value never touches a caption's bare colon, whichever way the language's catalogue ends it.
TEST(DisplayFormat, ACaptionAndItsValueAreSpacedOnce)
{
    // A bare ASCII colon gains one space, and a caption already ending in a space gains none. The
    // full-width colon U+FF1A brings its own spacing and is joined directly. An empty value leaves
    // the caption without a trailing space.
    const struct {
        QString caption;
        QString value;
        QString expected;
    } cases[] = {
        {QStringLiteral("\u0632\u0645\u0627\u0646:"), QStringLiteral("2024"),
            QStringLiteral("\u0632\u0645\u0627\u0646: 2024")},
        {QStringLiteral("Create time: "), QStringLiteral("2024"), QStringLiteral("Create time: 2024")},
        {QStringLiteral("\u4f5c\u6210\u65e5\u6642\uff1a"), QStringLiteral("2024"),
            QStringLiteral("\u4f5c\u6210\u65e5\u6642\uff1a2024")},
        {QStringLiteral("Failed:"), QString(), QStringLiteral("Failed:")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayFormat::captioned(c.caption, c.value), c.expected) << c.caption.toStdString();
    }
}

}  // namespace
}  // namespace veskar
