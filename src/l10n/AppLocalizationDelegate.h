#pragma once

#include "l10n/LocaleRecord.h"

#include <QList>

namespace veskar {

class AppLocalizations;
class CatalogueRuntime;

/// What the application root needs to follow the user-interface language: the supported
/// locales, the choice of one of them for a requested locale, and loading it.
namespace AppLocalizationDelegate {
/// The offered languages' locales (OfferedLanguages), in their order.
QList<LocaleRecord> supportedLocales();
/// True when the locale's language is one of the supported languages (zh_HK and en_GB are,
/// de is not); country and script are not compared.
bool isSupported(const LocaleRecord& locale);
/// The supported locale for a requested one: the same language and country, else for
/// Chinese the nearest script (zh, zh_SG, zh_Hans -> zh_CN; zh_HK, zh_MO, zh_Hant -> zh_TW),
/// else the language alone, else English.
LocaleRecord resolve(const LocaleRecord& requested);
/// Resolves the locale, loads its catalogue and Qt's own translations of its standard
/// dialogs, lays the application out in the language's direction, and returns the new
/// current accessor object. Used before the first window and on every change of the
/// language setting; open windows follow without a restart.
const AppLocalizations& load(const LocaleRecord& requested);
const AppLocalizations& load(const LocaleRecord& requested, CatalogueRuntime& runtime);
/// A new delegate never forces a reload.
inline bool shouldReload()
{
    return false;
}
}  // namespace AppLocalizationDelegate

}  // namespace veskar
