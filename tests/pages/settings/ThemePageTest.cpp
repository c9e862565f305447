/*
 * Checks that the theme page and the stored theme stay in step in both directions. A click on a
 * swatch, mode card or switch must change its own field in the store, and a theme set from outside
 * must move the selection. One test also reads the swatches through Qt's accessibility interface.
 */
#include "pages/settings/ThemePage.h"
#include "SettingsWorld.h"
#include "pages/settings/ThemeRules.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/SwitchRow.h"
#include "widgets/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Gives the first selected box, or -1 when none is. A second selected box would go unnoticed.
int selectedIndex(const QList<ColorSchemeBox*>& boxes)
{
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->isSelected()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(ThemePageTest, DefaultsSelectLightBlueAndTheLightCard)
{
    SettingsWorld world;
    world.setTheme(ThemeProps::defaultThemeProps());
    ThemePage page(world.context);
    // Box 0 stands for no colour of its own, so the default theme's colour sits at index 1.
    EXPECT_EQ(selectedIndex(page.colorBoxes()), 1);
    EXPECT_FALSE(page.colorBoxes().first()->isSelected());
    EXPECT_TRUE(page.modeCards()[1]->isSelected());
    EXPECT_FALSE(page.modeCards()[0]->isSelected());
    EXPECT_TRUE(page.colorBoxes().first()->showsEyedropper());
}

// A screen reader reads each swatch as the colour dialog reads its circles: "Default" for the
// first, the colour's code for the others.
TEST(ThemePageTest, TheColourSwatchesAreNamedLikeTheColourDialogsCircles)
{
    englishTexts();
    SettingsWorld world;
    world.setTheme(ThemeProps::defaultThemeProps());
    ThemePage page(world.context);
    const QList<ColorSchemeBox*> boxes = page.colorBoxes();
    const QList<std::optional<quint32>>& colors = ThemeRules::colors();
    // The loop reads both lists by the same index, so it must not start if their lengths differ.
    ASSERT_EQ(boxes.size(), colors.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(boxes[i]);
        ASSERT_TRUE(accessible) << i;
        // An entry of 0xFF03A9F4 would be read as #03A9F4: HexRgb leaves out the alpha part, and
        // upper case matches the expected spelling. The entry without a value is the default.
        const QString expected =
            colors[i] ? QColor::fromRgba(*colors[i]).name(QColor::HexRgb).toUpper() : QStringLiteral("Default");
        EXPECT_EQ(accessible->text(QAccessible::Name), expected) << i;
        EXPECT_EQ(accessible->role(), QAccessible::Button) << i;
    }
}

TEST(ThemePageTest, TapsWriteOneFieldAndTheBoxesFollow)
{
    SettingsWorld world;
    ThemeProps start = ThemeProps::defaultThemeProps();
    // Dark and pure black are set beforehand so that a click which reset the other fields to their
    // defaults would be noticed.
    start.themeMode = ThemeMode::dark;
    start.pureBlack = true;
    world.setTheme(start);
    ThemePage page(world.context);
    page.resize(360, 700);
    page.show();

    QTest::mouseClick(page.colorBoxes()[0], Qt::LeftButton, {}, QPoint(8, 8));
    // The first swatch clears the colour and does not write one, while mode and pure black keep
    // their values.
    EXPECT_EQ(world.f.providers->themeSetting.value().primaryColor, std::nullopt);
    EXPECT_EQ(world.f.providers->themeSetting.value().themeMode, ThemeMode::dark);
    EXPECT_TRUE(world.f.providers->themeSetting.value().pureBlack);
    EXPECT_EQ(selectedIndex(page.colorBoxes()), 0);

    QTest::mouseClick(page.modeCards()[0], Qt::LeftButton);
    EXPECT_EQ(world.f.providers->themeSetting.value().themeMode, ThemeMode::system);
    EXPECT_EQ(world.f.providers->themeSetting.value().primaryColor, std::nullopt);

    // Pure black was true from the start, so one click turns it off.
    QTest::mouseClick(page.pureBlackRow(), Qt::LeftButton);
    EXPECT_FALSE(world.f.providers->themeSetting.value().pureBlack);

    // A colour from elsewhere that no box offers leaves every box unselected.
    ThemeProps restored = world.f.providers->themeSetting.value();
    // Only the colour changes in this copy, and it goes straight into the store without a click,
    // so the boxes have to follow the store.
    restored.primaryColor = 0xFF123456;
    world.setTheme(restored);
    EXPECT_EQ(selectedIndex(page.colorBoxes()), -1);
}

}  // namespace
}  // namespace veskar
