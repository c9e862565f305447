/*
 * Translates between the stored locale setting, the menu's entries and the names shown to the
 * user.
 */
#include "pages/auth/LocaleMenu.h"

#include "control/LocaleSetting.h"
#include "l10n/OfferedLanguages.h"

namespace veskar {

QList<LocaleMenu::Entry> LocaleMenu::entries(const std::optional<QString>& setting) const
{
    // The setting is parsed and written out again, so both sides are compared in the same form. A
    // setting that does not parse ticks the default entry; a valid locale that is not offered
    // ticks none.
    const std::optional<LocaleRecord> current = LocaleSetting::parse(setting);
    const QString currentText = current ? current->toString() : QString();
    QList<Entry> result{{kSystem, m_texts.defaultText(), !current}};
    for (const OfferedLanguage& language : OfferedLanguages::all()) {
        const QString value = language.locale.toString();
        result.append({value, (m_texts.*language.ownName)(), current && currentText == value});
    }
    return result;
}

std::optional<QString> LocaleMenu::settingFor(const QString& value)
{
    // The reverse of entries(): the system marker becomes an absent setting.
    if (value == kSystem)
        return std::nullopt;
    return value;
}

QString LocaleMenu::displayName(const LocaleRecord& locale) const
{
    if (const std::optional<OfferedLanguage> language = OfferedLanguages::find(locale)) {
        return (m_texts.*language->ownName)();
    }
    return locale.toString();
}

QString LocaleMenu::buttonText(const std::optional<QString>& setting) const
{
    const std::optional<LocaleRecord> current = LocaleSetting::parse(setting);
    return current ? displayName(*current) : QString();
}

}  // namespace veskar
