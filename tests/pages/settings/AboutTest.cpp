/*
 * Checks the about page at two levels: the pure rules for the version badge and the header's grid
 * lines, then the page itself, whose cards are clicked and whose requests are read back from the
 * world's fakes.
 */
#include "SettingsWorld.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/AboutRules.h"
#include "widgets/CommonCard.h"
#include "widgets/PlainLabel.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The version is not inspected: a build number after the plus stays, and an empty version still
// gives the bare "v".
TEST(AboutRulesTest, VersionBadgeIsVAndTheVersionWithoutSpace)
{
    EXPECT_EQ(AboutRules::versionBadge(QStringLiteral("1.4.0")), QStringLiteral("v1.4.0"));
    EXPECT_EQ(AboutRules::versionBadge(QStringLiteral("1.4.0+7")), QStringLiteral("v1.4.0+7"));
    EXPECT_EQ(AboutRules::versionBadge(QString()), QStringLiteral("v"));
}

TEST(AboutRulesTest, GridLinesEveryTwentyWhileInsideTheCard)
{
    struct Case {
        const char* name;
        QSizeF size;
        int horizontal;
        int vertical;
    };
    // Lines start at 0 and repeat while the position is below the size. A width of 40 gives 0 and
    // 20 but not 40, and 41 adds 40. The header's 220 gives 0 to 200, so 11 lines, and its 328
    // gives 0 to 320, so 17.
    const QList<Case> cases{
        {"empty", QSizeF(0, 0), 0, 0},
        {"exact multiples leave out the far edge", QSizeF(40, 20), 1, 2},
        {"just past a multiple", QSizeF(41, 21), 2, 3},
        {"the header", QSizeF(328, 220), 11, 17},
    };
    for (const Case& c : cases) {
        const QList<QLineF> lines = AboutRules::gridLines(c.size);
        int horizontal = 0;
        for (const QLineF& line : lines) {
            // A line without height is horizontal and must span the full width; the rest must span
            // the full height.
            if (line.dy() == 0) {
                ++horizontal;
                EXPECT_EQ(line.length(), c.size.width()) << c.name;
            } else {
                EXPECT_EQ(line.length(), c.size.height()) << c.name;
            }
        }
        EXPECT_EQ(horizontal, c.horizontal) << c.name;
        EXPECT_EQ(lines.size() - horizontal, c.vertical) << c.name;
    }
    // Fixes the order too: the horizontal lines come first, from the top, so the second one lies
    // at y = 20.
    EXPECT_EQ(AboutRules::gridLines(QSizeF(41, 21)).at(1), QLineF(0, 20, 41, 20));
}

TEST(AboutPageTest, CardsCheckForUpdatesAndOpenTheSameHttpsPage)
{
    SettingsWorld world;
    AboutPage page(world.context);
    page.resize(360, 640);
    page.show();
    EXPECT_EQ(page.findChild<PlainLabel*>(QStringLiteral("versionText"))->text(), QStringLiteral("v1.4.0+7"));
    QTest::mouseClick(page.checkUpdateCard(), Qt::LeftButton);
    EXPECT_EQ(world.updateChecks, 1);
    QTest::mouseClick(page.projectCard(), Qt::LeftButton);
    QTest::mouseClick(page.coreCard(), Qt::LeftButton);
    // Stops here on a wrong count, since the next lines index both links.
    ASSERT_EQ(world.services.askedLinks.size(), 2);
    EXPECT_EQ(world.services.askedLinks[0], world.services.askedLinks[1]);
    EXPECT_TRUE(world.services.askedLinks[0].startsWith(QStringLiteral("https://")));
}

}  // namespace
}  // namespace veskar
