#include "l10n/LocaleRecord.h"

#include <QLocale>

namespace veskar {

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
        return LocaleRecord {parts[0], std::nullopt, std::nullopt};
    case 2:
        return LocaleRecord {parts[0], std::nullopt, parts[1]};
    case 3:
        return LocaleRecord {parts[0], parts[1], parts[2]};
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
    return record;
}

} // namespace veskar
