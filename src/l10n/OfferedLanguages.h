#pragma once

#include "l10n/LocaleRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

class AppLocalizations;

/// One language the user interface is offered in.
struct OfferedLanguage {
    LocaleRecord locale;
    /// The language's name in its own script; every catalogue holds the same text for it.
    QString (AppLocalizations::*ownName)() const = nullptr;
};

/// The languages the user interface is offered in, listed only here: the language menus, the
/// choice of the language shown and the catalogue checks all read this list, so a language is
/// added or removed in one place (with its catalogue file).
namespace OfferedLanguages {
/// en, fa, ja, ko, ru, vi, zh_CN, zh_TW, in the order the menus list them.
const QList<OfferedLanguage>& all();
/// Their setting texts ("en", "zh_CN"), in the same order.
QStringList names();
/// The offered language a locale names: the same language, and the same country where the
/// offered one has a country (en_GB is English, zh_Hant_TW is zh_TW; zh and zh_HK are none).
std::optional<OfferedLanguage> find(const LocaleRecord& locale);
}  // namespace OfferedLanguages

}  // namespace veskar
