/*
 * Maps a requested locale to one that the application offers and switches the interface to it.
 * load() resolves the request first, then gives that one result to the dialog translations, the
 * layout direction and the message catalogue, so the three agree on the language.
 */
#include "l10n/AppLocalizationDelegate.h"

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/InterfaceDirection.h"
#include "l10n/LocaleNames.h"
#include "l10n/OfferedLanguages.h"
#include "l10n/StandardDialogTranslations.h"

namespace veskar {

namespace {

LocaleRecord languageOnly(const QString& language)
{
    return {language, std::nullopt, std::nullopt};
}

LocaleRecord withCountry(const QString& language, const QString& country)
{
    return {language, std::nullopt, country};
}

// The supported locale of a language code, if there is one.
std::optional<LocaleRecord> supportedLanguage(const QString& language)
{
    for (const LocaleRecord& supported : AppLocalizationDelegate::supportedLocales()) {
        if (supported.language == language)
            return supported;
    }
    return std::nullopt;
}

}  // namespace

QList<LocaleRecord> AppLocalizationDelegate::supportedLocales()
{
    QList<LocaleRecord> locales;
    for (const OfferedLanguage& language : OfferedLanguages::all()) {
        locales.append(language.locale);
    }
    return locales;
}

bool AppLocalizationDelegate::isSupported(const LocaleRecord& locale)
{
    return supportedLanguage(LocaleNames::currentLanguageCode(locale.language)).has_value();
}

LocaleRecord AppLocalizationDelegate::resolve(const LocaleRecord& requested)
{
    // Letter case is evened out before comparing, so "ZH" with country "tw" is treated like zh_TW.
    const QString language = LocaleNames::currentLanguageCode(requested.language).toLower();
    const QString country = requested.country.value_or(QString()).toUpper();
    const QString script = requested.script.value_or(QString()).toLower();
    if (language == u"zh") {
        // A given script outweighs the country: zh_Hans_HK becomes zh_CN although HK alone would
        // give zh_TW. With neither script nor country the result is zh_CN.
        const bool traditional =
            script == u"hant" || (script.isEmpty() && (country == u"TW" || country == u"HK" || country == u"MO"));
        return withCountry(QStringLiteral("zh"), traditional ? QStringLiteral("TW") : QStringLiteral("CN"));
    }
    // For other languages the language alone decides and the first offered match wins; a requested
    // country is not compared. A language that is not offered becomes English.
    return supportedLanguage(language).value_or(languageOnly(QStringLiteral("en")));
}

const AppLocalizations& AppLocalizationDelegate::load(const LocaleRecord& requested)
{
    return load(requested, CatalogueRuntime::instance());
}

const AppLocalizations& AppLocalizationDelegate::load(const LocaleRecord& requested, CatalogueRuntime& runtime)
{
    const LocaleRecord resolved = resolve(requested);
    StandardDialogTranslations::install(resolved.toString());
    InterfaceDirection::apply(resolved);
    return runtime.load(resolved);
}

}  // namespace veskar
