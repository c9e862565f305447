#include "widgets/FontWarmUp.h"
#include "widgets/Theme.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <vector>

namespace veskar {
namespace {

QFont interfaceFont()
{
    QFont font;
    font.setFamilies(Theme::fontFamilies(QStringLiteral("en")));
    font.setPixelSize(14);
    return font;
}

// The window's thread lays out text while the warm-up loads the same database beside it: both
// finish, and the measures match those taken once it is done.
TEST(FontWarmUpTest, TextMeasuredWhileItLoadsMatchesTextMeasuredAfter)
{
    const auto measures = [] {
        std::vector<qreal> widths;
        for (const QString& text : {QStringLiteral("Veskar"), QStringLiteral("Sign in"), QStringLiteral("0123")})
            widths.push_back(QFontMetricsF(interfaceFont()).horizontalAdvance(text));
        return widths;
    };
    std::vector<qreal> during;
    {
        const FontWarmUp warmUp(Theme::fontFamilies(QStringLiteral("en")));
        during = measures();
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    const std::vector<qreal> after = measures();
    EXPECT_EQ(during, after);
    EXPECT_GT(after.front(), 0);
}

// A program that ends at once (a second start handing over to the first) waits for the
// warm-up's thread instead of tearing the font database down under it.
TEST(FontWarmUpTest, GoingAwayAtOnceWaitsForItsThread)
{
    for (int i = 0; i < 3; ++i) {
        FontWarmUp warmUp(Theme::fontFamilies(QStringLiteral("ja")));
        if (i == 1)
            warmUp.wait();
    }
    EXPECT_GT(QFontMetricsF(interfaceFont()).horizontalAdvance(QStringLiteral("x")), 0);
}

}  // namespace
}  // namespace veskar
