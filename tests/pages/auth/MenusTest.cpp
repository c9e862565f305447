/*
 * Checks the rules behind the language and theme menus as plain values, with no menu or button
 * built. LocaleMenu turns a stored locale into ticked entries and a button text, and turns a
 * chosen entry's value back into a setting. ThemeMenu turns a choice or a colour into a new
 * ThemeProps, and a stored colour into a palette index.
 */
#include "AuthTestSupport.h"
#include "pages/auth/LocaleMenu.h"
#include "pages/shared/ThemeMenu.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Collects the values of the ticked entries in a list, so that no tick and more than one tick both
// show up in a comparison.
QStringList ticked(const QList<LocaleMenu::Entry>& entries)
{
    QStringList values;
    for (const auto& e : entries) {
        if (e.ticked)
            values.append(e.value);
    }
    return values;
}

TEST(LocaleMenuTest, EntriesInOrderWithTheCurrentOneTicked)
{
    const LocaleMenu menu(texts());
    // The last three rows are the edge cases. "de_DE" has no entry, so nothing is ticked and the
    // code is shown; "en_US" reads "English" yet ticks nothing; "a_b_c_d" has too many parts and
    // counts as nothing set.
    const struct {
        std::optional<QString> setting;
        QStringList ticked;
        QString button;
    } cases[] = {
        {std::nullopt, {QStringLiteral("system")}, QString()},
        {QStringLiteral("zh_TW"), {QStringLiteral("zh_TW")}, QStringLiteral("中文繁體")},
        {QStringLiteral("fa"), {QStringLiteral("fa")}, QStringLiteral("فارسی")},
        {QStringLiteral("de_DE"), {}, QStringLiteral("de_DE")},
        {QStringLiteral("en_US"), {}, QStringLiteral("English")},
        {QStringLiteral("a_b_c_d"), {QStringLiteral("system")}, QString()},
    };
    for (const auto& c : cases) {
        const auto entries = menu.entries(c.setting);
        EXPECT_EQ(ticked(entries), c.ticked) << c.setting.value_or(QStringLiteral("none"));
        EXPECT_EQ(menu.buttonText(c.setting), c.button);
    }
    QStringList values;
    for (const auto& e : menu.entries(std::nullopt))
        values.append(e.value);
    // The order is part of the contract: "system" first, then the languages sorted by code.
    EXPECT_EQ(values,
        (QStringList{QStringLiteral("system"), QStringLiteral("en"), QStringLiteral("fa"), QStringLiteral("ja"),
            QStringLiteral("ko"), QStringLiteral("ru"), QStringLiteral("vi"), QStringLiteral("zh_CN"),
            QStringLiteral("zh_TW")}));
    EXPECT_EQ(menu.entries(std::nullopt).first().text, QStringLiteral("Default"));
    EXPECT_EQ(menu.entries(std::nullopt).last().text, QStringLiteral("中文繁體"));
}

TEST(LocaleMenuTest, SystemEntryClearsTheSetting)
{
    // "system" exists only as an entry value; in the setting it becomes nullopt.
    EXPECT_EQ(LocaleMenu::settingFor(QStringLiteral("system")), std::nullopt);
    EXPECT_EQ(LocaleMenu::settingFor(QStringLiteral("zh_TW")), QStringLiteral("zh_TW"));
}

TEST(ThemeMenuTest, EachChoiceChangesOneField)
{
    ThemeProps start;
    start.primaryColor = 0xFF2196F3;
    start.themeMode = ThemeMode::light;
    // The results are chained: dark feeds "once", which turns pure black on, and "once" feeds
    // "twice", which turns it off again. The mode has to survive both flips.
    const ThemeProps dark = ThemeMenu::choose(start, ThemeMenu::Choice::dark);
    EXPECT_EQ(dark.themeMode, ThemeMode::dark);
    EXPECT_EQ(dark.primaryColor, start.primaryColor);
    const ThemeProps once = ThemeMenu::choose(dark, ThemeMenu::Choice::pureBlack);
    const ThemeProps twice = ThemeMenu::choose(once, ThemeMenu::Choice::pureBlack);
    EXPECT_TRUE(once.pureBlack);
    EXPECT_FALSE(twice.pureBlack);
    EXPECT_EQ(twice.themeMode, ThemeMode::dark);
    // Choosing the colour entry changes nothing by itself; the colour is set through withColor().
    EXPECT_EQ(ThemeMenu::choose(start, ThemeMenu::Choice::color), start);
    EXPECT_EQ(ThemeMenu::choose(start, ThemeMenu::Choice::system).themeMode, ThemeMode::system);
}

TEST(ThemeMenuTest, PaletteMarksTheStoredColour)
{
    ASSERT_EQ(ThemeMenu::palette().size(), 20);
    // Index 0 means no stored colour. The twenty places end at 19, and a colour outside the
    // palette gives -1, so nothing is marked.
    EXPECT_EQ(ThemeMenu::chosenIndex(std::nullopt), 0);
    EXPECT_EQ(ThemeMenu::palette().at(1), 0xFF03A9F4u);
    EXPECT_EQ(ThemeMenu::chosenIndex(0xFF03A9F4u), 1);
    EXPECT_EQ(ThemeMenu::chosenIndex(0xFF34495Eu), 19);
    EXPECT_EQ(ThemeMenu::chosenIndex(0xFF123456u), -1);
    EXPECT_EQ(ThemeMenu::withColor(ThemeProps(), 0xFF03A9F4u).primaryColor, 0xFF03A9F4u);
}

TEST(ThemeMenuTest, ModeDotShowsOnlyAFixedMode)
{
    EXPECT_EQ(ThemeMenu::modeDot(ThemeMode::system), std::nullopt);
    EXPECT_EQ(ThemeMenu::modeDot(ThemeMode::light), QColor(0xFFFFC107));
    EXPECT_EQ(ThemeMenu::modeDot(ThemeMode::dark), QColor(0xFF3F51B5));
}

}  // namespace
}  // namespace veskar
