#include "pages/tools/ToolsRules.h"

#include "control/LocaleSetting.h"
#include "l10n/OfferedLanguages.h"

namespace veskar {
namespace ToolsRules {
namespace {

QList<SettingRow> presentOf(const QList<SettingRow>& table, const QSet<ToolsRow>& present)
{
    QList<SettingRow> out;
    for (const SettingRow& row : table) {
        if (row.row == ToolsRow::locale || present.contains(row.row)) {
            out.append(row);
        }
    }
    return out;
}

}  // namespace

QString rowName(ToolsRow row)
{
    static const char* const names[] = {"locale", "theme", "backup", "hotkey", "loopback", "overrideConfig",
        "application", "about"};
    return QLatin1String(names[static_cast<int>(row)]);
}

QList<MoreRow> moreRows(const QList<NavigationItem>& items)
{
    QList<MoreRow> out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NavigationItem& item = items[i];
        out.append(MoreRow{item.label, enumName(item.label), item.description, i + 1 < items.size()});
    }
    return out;
}

QList<SettingRow> settingRows(const QSet<ToolsRow>& present)
{
    static const QList<SettingRow> table{
        {ToolsRow::locale, QStringLiteral("language"), std::nullopt, QStringLiteral("translate"), std::nullopt},
        {ToolsRow::theme, QStringLiteral("theme"), QStringLiteral("themeDesc"), QStringLiteral("style"), kWideSheet},
        {ToolsRow::backup, QStringLiteral("backupAndRecovery"), QStringLiteral("backupAndRecoveryDesc"),
            QStringLiteral("cloud-sync"), std::nullopt},
        {ToolsRow::hotkey, QStringLiteral("hotkeyManagement"), QStringLiteral("hotkeyManagementDesc"),
            QStringLiteral("keyboard"), std::nullopt},
        {ToolsRow::loopback, QStringLiteral("loopback"), QStringLiteral("loopbackDesc"), QStringLiteral("lock"),
            std::nullopt},
        {ToolsRow::overrideConfig, QStringLiteral("override"), QStringLiteral("overrideDesc"), QStringLiteral("edit"),
            std::nullopt},
        {ToolsRow::application, QStringLiteral("application"), QStringLiteral("applicationDesc"),
            QStringLiteral("settings"), std::nullopt},
    };
    return presentOf(table, present);
}

QList<SettingRow> otherRows(const QSet<ToolsRow>& present)
{
    static const QList<SettingRow> table{
        {ToolsRow::about, QStringLiteral("about"), std::nullopt, QStringLiteral("info"), std::nullopt},
    };
    return presentOf(table, present);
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
