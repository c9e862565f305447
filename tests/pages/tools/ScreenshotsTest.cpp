/*
 * Draws the tools page once for each theme and language case, saves the picture as a PNG and
 * counts its colours to prove that something was painted. Strings and layout direction belong to
 * the whole process, so a case sets them before it builds the page and puts them back once the
 * page is gone.
 */
#include "ToolsWorld.h"
#include "pages/tools/ToolsPage.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the tools page for a look: light and dark, and right to left in Persian. Each must
// show more than a few colours (an empty picture means the page drew nothing).
QString toolsShotPath(const QString& name)
{
    return QDir(QStringLiteral(VESKAR_TOOLS_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Samples every third pixel both ways: a 360 by 760 image takes 120 x 254 = 30480 reads. A detail
// narrower than three pixels can be missed.
int shotColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

struct ToolsShot {
    const char* name;
    Brightness brightness;
    const char* locale;
};

class ToolsScreenshotsTest : public ::testing::TestWithParam<ToolsShot> { };

TEST_P(ToolsScreenshotsTest, ToolsPage)
{
    const ToolsShot shot = GetParam();
    ScopedTheme theme(Theme::make(kPurpleSeed, shot.brightness));
    const bool persian = QLatin1String(shot.locale) == QLatin1String("fa");
    ToolsWorld world;
    // Has to follow the world, whose constructor loads English and would undo this choice.
    AppLocalizations::load(LocaleRecord{QLatin1String(shot.locale), std::nullopt, std::nullopt});
    if (persian) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        world.setLocale(QStringLiteral("fa"));
    }
    world.present = {ToolsRow::theme, ToolsRow::application, ToolsRow::about};
    // A width of 500 with logs on brings Logs into the "More" list, which makes the four rows
    // expected below. It is separate from the widget's own width of 360.
    world.f.providers->viewWidth.set(500);
    world.setOpenLogs(true);
    {
        ToolsPage page(world.context);
        page.resize(360, 760);
        page.show();
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
        }
        const QImage image = page.grab().toImage();
        EXPECT_GT(shotColours(image), 8) << shot.name;
        EXPECT_TRUE(image.save(toolsShotPath(QLatin1String(shot.name))));
        EXPECT_EQ(page.moreRows().size(), 4);
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

INSTANTIATE_TEST_SUITE_P(Shots, ToolsScreenshotsTest,
    ::testing::Values(ToolsShot{"tools-light", Brightness::light, "en"},
        ToolsShot{"tools-dark", Brightness::dark, "en"}, ToolsShot{"tools-persian", Brightness::light, "fa"}),
    [](const ::testing::TestParamInfo<ToolsShot>& shot) {
        std::string name = shot.param.name;
        // Test names may hold only letters, digits and underscores, so tools-light becomes
        // tools_light. Each name needs exactly one hyphen: without one find() returns npos, and a
        // second would stay.
        name[name.find('-')] = '_';
        return name;
    });

}  // namespace
}  // namespace veskar
