#include "TestSupport.h"

#include "Gallery.h"
#include "GalleryCheck.h"
#include "GalleryPanel.h"
#include "support/AwaitTask.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/CommonCard.h"
#include "widgets/Switch.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(Gallery, EveryMeasurementHoldsOnItsPicture)
{
    Gallery gallery;
    gallery.resize(gallery.sizeHint());
    gallery.show();
    QApplication::processEvents();
    const QStringList failures = GalleryCheck::run(gallery, gallery.grab().toImage());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n'));
}

TEST(Gallery, TheCheckFailsOnAPictureThatDoesNotShowTheGallery)
{
    Gallery gallery;
    gallery.resize(gallery.sizeHint());
    gallery.show();
    QImage blank(gallery.size(), QImage::Format_RGB32);
    blank.fill(Qt::gray);
    EXPECT_GE(GalleryCheck::run(gallery, blank).size(), 10);
}

TEST(Gallery, AThemeChangeRepaintsTheOpenGalleryWithoutRebuildingIt)
{
    Gallery gallery;
    gallery.resize(gallery.sizeHint());
    gallery.show();
    // What the panels set up after their first frame is done before the widgets are counted.
    ASSERT_TRUE(waitUntil([&] { return gallery.isSettled(); }, 20000));
    QList<QPointer<QWidget>> before;
    for (QWidget* w : gallery.findChildren<QWidget*>())
        before.append(w);
    GalleryPanel* dark = gallery.panels().last();
    // A card nothing lies over: the list page's cards lie under a side sheet's scrim, which
    // may still be fading in.
    CommonCard* card = nullptr;
    QPoint inCard;
    for (CommonCard* candidate : dark->findChildren<CommonCard*>()) {
        const QPoint point = candidate->mapTo(&gallery, QPoint(candidate->width() / 2, candidate->height() - 3));
        const QWidget* shown = gallery.childAt(point);
        if (candidate->isVisible() && shown && (shown == candidate || candidate->isAncestorOf(shown))) {
            card = candidate;
            inCard = point;
            break;
        }
    }
    ASSERT_NE(card, nullptr);
    const QColor oldCard = gallery.grab().toImage().pixelColor(inCard);

    // The teal choice at the top sets the application's theme.
    ColorSchemeBox* teal = gallery.seedChoices()[2];
    QTest::mouseClick(teal, Qt::LeftButton);
    EXPECT_EQ(ThemeHost::application().theme().seed(), kTealSeed);
    EXPECT_TRUE(teal->isSelected());
    const QImage after = gallery.grab().toImage();
    const Theme darkTeal = Theme::make(kTealSeed, Brightness::dark);
    EXPECT_LE(colourDistance(after.pixelColor(inCard), darkTeal.colorScheme().surfaceContainer), 2);
    EXPECT_GT(colourDistance(after.pixelColor(inCard), oldCard), 2);
    const QStringList failures = GalleryCheck::run(gallery, after);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n'));

    // Nothing was made anew: the same widgets, all still there.
    for (const auto& w : before)
        EXPECT_FALSE(w.isNull());
    EXPECT_EQ(gallery.findChildren<QWidget*>().size(), before.size());
    ThemeHost::application().setTheme(purpleLight());
}

}  // namespace
}  // namespace veskar
