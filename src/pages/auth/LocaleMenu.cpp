#include "pages/auth/LocaleMenu.h"

#include "state/LocaleSetting.h"

namespace veskar {

QStringList LocaleMenu::offeredLocales()
{
    return {QStringLiteral("en"), QStringLiteral("fa"), QStringLiteral("ja"), QStringLiteral("ko"),
        QStringLiteral("ru"), QStringLiteral("vi"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
}

QList<LocaleMenu::Entry> LocaleMenu::entries(const std::optional<QString>& setting) const
{
    const std::optional<LocaleRecord> current = LocaleSetting::parse(setting);
    const QString currentText = current ? current->toString() : QString();
    QList<Entry> result{{kSystem, m_texts.defaultText(), !current}};
    for (const QString& value : offeredLocales()) {
        const std::optional<LocaleRecord> locale = LocaleRecord::fromString(value);
        result.append({value, displayName(*locale), current && currentText == value});
    }
    return result;
}

std::optional<QString> LocaleMenu::settingFor(const QString& value)
{
    if (value == kSystem)
        return std::nullopt;
    return value;
}

QString LocaleMenu::displayName(const LocaleRecord& locale) const
{
    const QString country = locale.country.value_or(QString());
    if (locale.language == u"zh" && country == u"CN")
        return m_texts.zh_CN();
    if (locale.language == u"zh" && country == u"TW")
        return m_texts.zh_TW();
    struct Name {
        const char16_t* language;
        QString (AppLocalizations::*text)() const;
    };
    static const Name names[] = {{u"en", &AppLocalizations::en}, {u"ja", &AppLocalizations::ja},
        {u"ru", &AppLocalizations::ru}, {u"vi", &AppLocalizations::vi}, {u"fa", &AppLocalizations::fa},
        {u"ko", &AppLocalizations::ko}};
    for (const Name& name : names) {
        if (locale.language == name.language)
            return (m_texts.*name.text)();
    }
    return locale.toString();
}

QString LocaleMenu::buttonText(const std::optional<QString>& setting) const
{
    const std::optional<LocaleRecord> current = LocaleSetting::parse(setting);
    return current ? displayName(*current) : QString();
}

}  // namespace veskar
