#pragma once

#include "control/NavigationItem.h"
#include "model/Enums.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>

namespace veskar {

/// The rows of the tools page below its "More" section; each is described once, in
/// `ToolsRules::kRows`.
enum class ToolsRow { locale, theme, backup, hotkey, loopback, overrideConfig, application, about };

inline size_t qHash(ToolsRow row, size_t seed = 0)
{
    return ::qHash(static_cast<int>(row), seed);
}

/// What the tools page shows: the pages of the "More" section, the settings and the about row,
/// and the language choice. Texts are catalogue keys; the page looks them up.
namespace ToolsRules {

/// The side sheet's width of the "More" pages and of the theme page.
inline constexpr double kWideSheet = 360;

/// The part of the page a row stands in.
enum class Section { settings, other };
/// What a tap on a row does.
enum class RowAction { chooseLanguage, runTool, openPage };

/// A row as the page shows it. Texts are catalogue keys.
struct RowEntry {
    ToolsRow row;
    const char* name;  // in object names
    const char* titleKey;
    const char* subtitleKey;  // none: nullptr (the language row's comes from `language`)
    const char* icon;
    Section section;
    RowAction action;
    double sheetWidth = 0;  // 0: the side sheet's default
};

/// Every row in the page's order, which is the enum's: a new row is one entry here, and the
/// application says in `HomeTools` which page it opens.
inline constexpr std::array kRows{
    RowEntry{ToolsRow::locale, "locale", "language", nullptr, "translate", Section::settings,
        RowAction::chooseLanguage},
    RowEntry{ToolsRow::theme, "theme", "theme", "themeDesc", "style", Section::settings, RowAction::openPage,
        kWideSheet},
    RowEntry{ToolsRow::backup, "backup", "backupAndRecovery", "backupAndRecoveryDesc", "cloud-sync", Section::settings,
        RowAction::openPage},
    RowEntry{ToolsRow::hotkey, "hotkey", "hotkeyManagement", "hotkeyManagementDesc", "keyboard", Section::settings,
        RowAction::openPage},
    RowEntry{ToolsRow::loopback, "loopback", "loopback", "loopbackDesc", "lock", Section::settings, RowAction::runTool},
    RowEntry{ToolsRow::overrideConfig, "overrideConfig", "override", "overrideDesc", "edit", Section::settings,
        RowAction::openPage},
    RowEntry{ToolsRow::application, "application", "application", "applicationDesc", "settings", Section::settings,
        RowAction::openPage},
    RowEntry{ToolsRow::about, "about", "about", nullptr, "info", Section::other, RowAction::openPage},
};

/// Whether the rows stand in the enum's order, so that a row's entry is found at its value.
consteval bool inEnumOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<std::size_t>(kRows[i].row) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inEnumOrder(), "kRows lists the rows in the order of ToolsRow, each once");

/// The row's entry; none for a value the table does not list.
constexpr const RowEntry* entryOf(ToolsRow row)
{
    const auto index = static_cast<std::size_t>(row);
    return index < kRows.size() ? &kRows[index] : nullptr;
}

struct MoreRow {
    PageLabel label = PageLabel::requests;
    QString titleKey;
    std::optional<QString> subtitleKey;
    bool divider = false;  // a divider follows every row but the last
    bool operator==(const MoreRow&) const = default;
};

struct SettingRow {
    ToolsRow row = ToolsRow::locale;
    QString titleKey;
    std::optional<QString> subtitleKey;  // the language row's comes from `language`
    QString icon;
    std::optional<double> sheetWidth;  // none: the side sheet's default
    RowAction action = RowAction::openPage;
    bool operator==(const SettingRow&) const = default;
};

/// The row's name in object names ("theme", "overrideConfig").
QString rowName(ToolsRow row);

/// One row per navigation entry listed under "More", in their order; none: no section at all.
QList<MoreRow> moreRows(const QList<NavigationItem>& items);
/// The settings section's rows in order, those in `present` only (the language row always).
QList<SettingRow> settingRows(const QSet<ToolsRow>& present);
/// The "other" section: the about row when present.
QList<SettingRow> otherRows(const QSet<ToolsRow>& present);

/// The language dialog's options in order: the default entry (an empty text), then the
/// offered languages (OfferedLanguages).
QStringList localeOptions();
/// The catalogue key that names an option in the dialog.
QString localeOptionKey(const QString& option);

struct LanguageView {
    QString subtitleKey;  // the stored text itself, or `defaultText`
    QString chosenOption;  // the option marked in the dialog; empty: the default entry
    bool operator==(const LanguageView&) const = default;
};
LanguageView language(const std::optional<QString>& stored);
/// The setting a chosen option stores: the option's text, none for the default entry.
std::optional<QString> localeSettingFor(const QString& option);

}  // namespace ToolsRules

}  // namespace veskar
