#pragma once

#include <QString>

#include <optional>

class QLocale;

namespace veskar {

/// A locale as the user interface names it: a language code with an optional script and an
/// optional country code. An absent code and an empty one are told apart, as loading treats a
/// present but empty country code as "language alone".
struct LocaleRecord {
    QString language;
    std::optional<QString> script;
    std::optional<QString> country;

    /// Language, then "_" and the script, then "_" and the country, each only when not empty
    /// (zh_CN, en, zh_Hans_CN).
    QString toString() const;

    /// The setting text split on "_": language; language and country, or language and script
    /// when the second part has four letters (zh_Hant); language, script and country. More
    /// parts give none.
    static std::optional<LocaleRecord> fromString(const QString& text);
    /// A Qt locale: its language code, its country code (Qt always has one) and its script
    /// code when that is not the usual script of the language in that country.
    static LocaleRecord fromQLocale(const QLocale& locale);

    bool operator==(const LocaleRecord&) const = default;
};

}  // namespace veskar
