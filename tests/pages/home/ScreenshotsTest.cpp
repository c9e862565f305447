/*
 * Renders the home page in three shapes for each of two brightnesses and saves six pictures. Each
 * shot builds its own world, sets the state, shows the page, lets events run and grabs the widget.
 * The checks are coarse, a colour count and a visible snack bar, so the exact look is left to
 * whoever opens the files.
 */
#include "HomeFakes.h"
#include "pages/home/HomePage.h"
#include "widgets/Snackbar.h"
#include "widgets/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Pictures of the home frame, wide and narrow, light and dark, for a look; each must show more
// than a few colours (an empty picture means the frame drew nothing).
QString homeShotPath(const QString& name)
{
    // The macro has to expand to a string literal, as QStringLiteral accepts nothing else.
    return QDir(QStringLiteral(VESKAR_HOME_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Samples every fifth pixel both ways, so 1000 by 640 takes 200 * 128 = 25600 reads. The result is
// a lower bound, since finer details can fall between samples; a null image gives 0.
int homeShotColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

class HomeScreenshotsTest : public ::testing::TestWithParam<Brightness> { };

TEST_P(HomeScreenshotsTest, HomeFrame)
{
    useEnglishTexts();
    ScopedTheme theme(Theme::make(kPurpleSeed, GetParam()));
    const QString suffix = GetParam() == Brightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    struct Shot {
        const char* name;
        int width;
        int height;
        bool labels;
    };
    for (const Shot shot : {Shot{"home-wide", 1000, 640, false}, Shot{"home-wide-labels", 1000, 640, true},
             Shot{"home-narrow", 420, 760, false}}) {
        // A fresh world for each shot keeps settings and account state from carrying over to the
        // next.
        HomeWorld world;
        world.setOpenLogs(true);
        world.setWidth(shot.width);
        world.providers().currentPageLabel.set(PageLabel::plans);
        world.providers().appSetting.update([&shot](AppSettingProps s) {
            s.showLabel = shot.labels;
            return std::optional(s);
        });
        // A failed start with a message, set before the page is built; the snack bar is expected
        // to be visible in this state.
        world.account.reason = AuthEntryReason::interactive;
        world.account.status = SubscriptionBootstrapStatus::failedNetwork;
        world.account.errorMessage = QStringLiteral("Could not download the subscription: network unreachable");
        HomePage page(world.context());
        page.resize(shot.width, shot.height);
        page.show();
        // Several rounds, because handling one event can post others, such as layout and paint
        // requests, that the picture depends on.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        const QImage image = page.grab().toImage();
        const QString name = QLatin1String(shot.name) + suffix;
        EXPECT_GT(homeShotColours(image), 8) << name.toStdString();
        EXPECT_TRUE(page.snackBar()->isVisible()) << name.toStdString();
        EXPECT_TRUE(image.save(homeShotPath(name))) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Brightness, HomeScreenshotsTest, ::testing::Values(Brightness::light, Brightness::dark));

}  // namespace
}  // namespace veskar
