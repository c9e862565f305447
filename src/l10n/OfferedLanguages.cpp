/*
 * Keeps one ordered table of interface languages and answers two questions from it: the setting
 * text of each language, and which entry a given locale falls under. Both walk the same table, so
 * a new entry reaches them without further changes.
 */
#include "l10n/OfferedLanguages.h"

#include "l10n/AppLocalizations.h"

namespace veskar {

const QList<OfferedLanguage>& OfferedLanguages::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<OfferedLanguage> languages{
        {{QStringLiteral("en"), std::nullopt, std::nullopt}, &AppLocalizations::en},
        {{QStringLiteral("fa"), std::nullopt, std::nullopt}, &AppLocalizations::fa},
        {{QStringLiteral("ja"), std::nullopt, std::nullopt}, &AppLocalizations::ja},
        {{QStringLiteral("ko"), std::nullopt, std::nullopt}, &AppLocalizations::ko},
        {{QStringLiteral("ru"), std::nullopt, std::nullopt}, &AppLocalizations::ru},
        {{QStringLiteral("vi"), std::nullopt, std::nullopt}, &AppLocalizations::vi},
        {{QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")}, &AppLocalizations::zh_CN},
        {{QStringLiteral("zh"), std::nullopt, QStringLiteral("TW")}, &AppLocalizations::zh_TW},
    };
    return languages;
}

QStringList OfferedLanguages::names()
{
    QStringList result;
    for (const OfferedLanguage& language : all()) {
        result.append(language.locale.toString());
    }
    return result;
}

std::optional<OfferedLanguage> OfferedLanguages::find(const LocaleRecord& locale)
{
    // A missing country is compared as empty text, so plain zh matches neither Chinese entry,
    // while en_GB matches en, which has no country to compare.
    const QString country = locale.country.value_or(QString());
    for (const OfferedLanguage& language : all()) {
        if (language.locale.language == locale.language &&
            (!language.locale.country || *language.locale.country == country)) {
            return language;
        }
    }
    return std::nullopt;
}

}  // namespace veskar
