#pragma once

#include "control/NavigationItem.h"
#include "model/Enums.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The rows of the tools page below its "More" section.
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
