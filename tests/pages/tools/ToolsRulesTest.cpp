/*
 * Checks the rules behind the tools page as plain functions, with no widgets: which rows appear
 * and in what order, how they are named, and how a stored locale turns into a dialog option and
 * back. Most tests run a table of named cases, and the case name is printed when a comparison
 * fails.
 */
#include "pages/tools/ToolsRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

NavigationItem entry(PageLabel label, std::optional<QString> description)
{
    NavigationItem item;
    item.label = label;
    item.description = std::move(description);
    item.modes = {NavigationItemMode::more};
    return item;
}

// Keeps just the kind of each row, so a case can state the expected order without repeating titles
// and widths.
QList<ToolsRow> kinds(const QList<ToolsRules::SettingRow>& rows)
{
    QList<ToolsRow> out;
    for (const ToolsRules::SettingRow& row : rows) {
        out.append(row.row);
    }
    return out;
}

// The last field of a row is its divider flag, true only when another row follows: three entries
// give true, true, false. An entry without a description, such as logs, keeps it absent instead of
// getting an empty text.
TEST(ToolsRulesTest, MoreRowsFollowTheEntriesWithADividerBetweenThem)
{
    using R = ToolsRules::MoreRow;
    struct Case {
        const char* name;
        QList<NavigationItem> items;
        QList<R> rows;
    };
    const QList<Case> cases{
        {"no entries: no section", {}, {}},
        {"one entry: no divider", {entry(PageLabel::requests, QStringLiteral("requestsDesc"))},
            {R{PageLabel::requests, QStringLiteral("requests"), QStringLiteral("requestsDesc"), false}}},
        {"the last row has none",
            {entry(PageLabel::requests, QStringLiteral("requestsDesc")),
                entry(PageLabel::connections, QStringLiteral("connectionsDesc")), entry(PageLabel::logs, std::nullopt)},
            {R{PageLabel::requests, QStringLiteral("requests"), QStringLiteral("requestsDesc"), true},
                R{PageLabel::connections, QStringLiteral("connections"), QStringLiteral("connectionsDesc"), true},
                R{PageLabel::logs, QStringLiteral("logs"), std::nullopt, false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolsRules::moreRows(c.items), c.rows) << c.name;
    }
}

// The input is a set and has no order, so the order of the result must come from the rules. From
// about, application and theme come locale, theme and application, with about in the other group.
// The language row needs no page and is there even for an empty set.
TEST(ToolsRulesTest, SettingRowsAreThoseWhosePagesExistInTheirOrder)
{
    using T = ToolsRow;
    struct Case {
        const char* name;
        QSet<ToolsRow> present;
        QList<ToolsRow> settings;
        QList<ToolsRow> other;
    };
    const QList<Case> cases{
        {"nothing else: the language alone", {}, {T::locale}, {}},
        {"some pages", {T::about, T::application, T::theme}, {T::locale, T::theme, T::application}, {T::about}},
        {"everything, as on Windows",
            {T::theme, T::backup, T::hotkey, T::loopback, T::overrideConfig, T::application, T::about},
            {T::locale, T::theme, T::backup, T::hotkey, T::loopback, T::overrideConfig, T::application}, {T::about}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kinds(ToolsRules::settingRows(c.present)), c.settings) << c.name;
        EXPECT_EQ(kinds(ToolsRules::otherRows(c.present)), c.other) << c.name;
    }
    // Only the theme page opens wider than the side sheet's default.
    for (const ToolsRules::SettingRow& row : ToolsRules::settingRows({T::theme, T::application})) {
        EXPECT_EQ(row.sheetWidth.has_value(), row.row == T::theme) << row.titleKey;
    }
}

// Every row of the table has a name of its own; a value past the table's rows has none rather
// than one read from beyond it.
TEST(ToolsRulesTest, EachRowIsNamedOnceFromTheTable)
{
    QSet<QString> names;
    for (const ToolsRules::RowEntry& entry : ToolsRules::kRows) {
        const QString name = ToolsRules::rowName(entry.row);
        EXPECT_EQ(name, QLatin1String(entry.name));
        EXPECT_FALSE(name.isEmpty());
        names.insert(name);
    }
    // The set drops duplicates, so two rows sharing a name would make it smaller than the table.
    EXPECT_EQ(names.size(), static_cast<qsizetype>(ToolsRules::kRows.size()));
    EXPECT_EQ(ToolsRules::rowName(ToolsRow::overrideConfig), QStringLiteral("overrideConfig"));
    // The table's size, used as a row, is the first value past its end.
    EXPECT_EQ(ToolsRules::rowName(static_cast<ToolsRow>(ToolsRules::kRows.size())), QString());
}

// A view pairs the key of the shown text with the option to mark. With nothing stored these
// differ, "defaultText" and the empty string; otherwise both are the stored locale, even for
// de_AT, which the list does not offer.
TEST(ToolsRulesTest, LanguageRowShowsTheStoredLanguageAndMarksItsOption)
{
    using V = ToolsRules::LanguageView;
    struct Case {
        const char* name;
        std::optional<QString> stored;
        V view;
    };
    const QList<Case> cases{
        {"nothing stored: the default entry", std::nullopt, V{QStringLiteral("defaultText"), QString()}},
        {"a language", QStringLiteral("fa"), V{QStringLiteral("fa"), QStringLiteral("fa")}},
        {"language and country", QStringLiteral("zh_TW"), V{QStringLiteral("zh_TW"), QStringLiteral("zh_TW")}},
        {"not offered: shown as stored, no option of the list", QStringLiteral("de_AT"),
            V{QStringLiteral("de_AT"), QStringLiteral("de_AT")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolsRules::language(c.stored), c.view) << c.name;
    }
    EXPECT_FALSE(ToolsRules::localeOptions().contains(QStringLiteral("de_AT")));
}

// The order matters because the dialog shows the options as listed, with the empty string for the
// default first.
TEST(ToolsRulesTest, OptionsAreTheDefaultEntryAndTheCatalogueLanguages)
{
    const QStringList options = ToolsRules::localeOptions();
    EXPECT_EQ(options,
        (QStringList{QString(), QStringLiteral("en"), QStringLiteral("fa"), QStringLiteral("ja"), QStringLiteral("ko"),
            QStringLiteral("ru"), QStringLiteral("vi"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}));
    EXPECT_EQ(ToolsRules::localeOptionKey(QString()), QStringLiteral("defaultText"));
    EXPECT_EQ(ToolsRules::localeOptionKey(QStringLiteral("zh_CN")), QStringLiteral("zh_CN"));
    // The way back from option to setting: the empty option clears the stored locale, and a
    // language is stored under its own code.
    EXPECT_EQ(ToolsRules::localeSettingFor(QString()), std::nullopt);
    EXPECT_EQ(ToolsRules::localeSettingFor(QStringLiteral("zh_TW")), QStringLiteral("zh_TW"));
}

}  // namespace
}  // namespace veskar
