#pragma once

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"
#include "widgets/Theme.h"

#include <QString>

#include <ostream>

// Lets GoogleTest print Qt texts in messages and failures.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace veskar {

/// The English texts of the catalogue.
inline const AppLocalizations& englishTexts()
{
    static CatalogueRuntime runtime;
    static const AppLocalizations& texts = runtime.load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    return texts;
}

/// The light theme of a purple seed that component tests draw with.
inline const Theme& theme()
{
    static const Theme t = Theme::make(0xFF6750A4, Brightness::light);
    return t;
}

}  // namespace veskar
