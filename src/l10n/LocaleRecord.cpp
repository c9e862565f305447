#include "l10n/LocaleRecord.h"

#include <QLocale>

namespace veskar {

namespace {

// Locale identifiers tell a script from a country by its form: four letters (Hant, Latn)
// against two letters or three digits (TW, 419).
bool isScriptCode(const QString& code)
{
    if (code.size() != 4)
        return false;
    for (QChar c : code) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

}  // namespace

QString LocaleRecord::toString() const
{
    QString text = language;
    if (script && !script->isEmpty())
        text += u'_' + *script;
    if (country && !country->isEmpty())
        text += u'_' + *country;
    return text;
}

std::optional<LocaleRecord> LocaleRecord::fromString(const QString& text)
{
    const QStringList parts = text.split(u'_');
    switch (parts.size()) {
    case 1:
        return LocaleRecord{parts[0], std::nullopt, std::nullopt};
    case 2:
        if (isScriptCode(parts[1]))
            return LocaleRecord{parts[0], parts[1], std::nullopt};
        return LocaleRecord{parts[0], std::nullopt, parts[1]};
    case 3:
        return LocaleRecord{parts[0], parts[1], parts[2]};
    default:
        return std::nullopt;
    }
}

LocaleRecord LocaleRecord::fromQLocale(const QLocale& locale)
{
    LocaleRecord record;
    record.language = QLocale::languageToCode(locale.language());
    if (locale.territory() != QLocale::AnyTerritory)
        record.country = QLocale::territoryToCode(locale.territory());
    // Only a script that is not the usual one for the language and country says something
    // (Chinese in traditional characters outside Taiwan, Hong Kong and Macao).
    const QLocale usual(locale.language(), locale.territory());
    if (locale.script() != QLocale::AnyScript && locale.script() != usual.script())
        record.script = QLocale::scriptToCode(locale.script());
    return record;
}

}  // namespace veskar
