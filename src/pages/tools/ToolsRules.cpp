/*
 * Turns the constant table kRows and the navigation entries into the rows the page shows, and maps
 * the stored language to the dialog's options and back. No state is kept here: the page passes in
 * which rows are present and gets new lists in table order. An empty option stands for the default
 * language throughout.
 */
#include "pages/tools/ToolsRules.h"

#include "control/LocaleSetting.h"
#include "l10n/OfferedLanguages.h"

namespace veskar {
namespace ToolsRules {
namespace {

SettingRow settingRow(const RowEntry& entry)
{
    // A width of 0 in the table becomes no width and a null subtitle no subtitle: theme gives 360,
    // about gives neither.
    return SettingRow{entry.row, QLatin1String(entry.titleKey),
        entry.subtitleKey ? std::optional<QString>(QLatin1String(entry.subtitleKey)) : std::nullopt,
        QLatin1String(entry.icon), entry.sheetWidth > 0 ? std::optional<double>(entry.sheetWidth) : std::nullopt,
        entry.action};
}

QList<SettingRow> rowsOf(Section section, const QSet<ToolsRow>& present)
{
    QList<SettingRow> out;
    for (const RowEntry& entry : kRows) {
        if (entry.section == section && (entry.row == ToolsRow::locale || present.contains(entry.row))) {
            out.append(settingRow(entry));
        }
    }
    return out;
}

}  // namespace

QString rowName(ToolsRow row)
{
    const RowEntry* found = entryOf(row);
    return found ? QString(QLatin1String(found->name)) : QString();
}

QList<MoreRow> moreRows(const QList<NavigationItem>& items)
{
    QList<MoreRow> out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NavigationItem& item = items[i];
        // With three items the divider flags are true, true, false.
        out.append(MoreRow{item.label, enumName(item.label), item.description, i + 1 < items.size()});
    }
    return out;
}

QList<SettingRow> settingRows(const QSet<ToolsRow>& present)
{
    return rowsOf(Section::settings, present);
}

QList<SettingRow> otherRows(const QSet<ToolsRow>& present)
{
    return rowsOf(Section::other, present);
}

QStringList localeOptions()
{
    QStringList options{QString()};
    options += OfferedLanguages::names();
    return options;
}

QString localeOptionKey(const QString& option)
{
    return option.isEmpty() ? QStringLiteral("defaultText") : option;
}

LanguageView language(const std::optional<QString>& stored)
{
    const std::optional<LocaleRecord> locale = LocaleSetting::parse(stored);
    // The two can differ: a stored text that cannot be parsed is still the subtitle key, while the
    // default entry is marked.
    return LanguageView{stored ? *stored : QStringLiteral("defaultText"), locale ? locale->toString() : QString()};
}

std::optional<QString> localeSettingFor(const QString& option)
{
    if (option.isEmpty()) {
        return std::nullopt;
    }
    return option;
}

}  // namespace ToolsRules
}  // namespace veskar
