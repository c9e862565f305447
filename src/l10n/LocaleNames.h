#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// The text rules by which a locale name finds its catalogue.
namespace LocaleNames {
/// "C" -> "en_ISO"; names of up to four characters unchanged; otherwise the separator ("-"
/// or "_" at index 2 or 3) becomes "_" and a part after it shorter than four characters is
/// upper-cased (en-us -> en_US, zh_Hant_TW unchanged).
QString canonical(const QString& name);
/// The language alone, lower-cased ("invalid" -> "in"; en_US -> en).
QString languagePart(const QString& name);
/// The names tried in order: the name, its canonical form, its language part.
QStringList candidates(const QString& name);
/// The first candidate of the name that is in the set of known names, or an empty text.
QString firstKnown(const QString& name, const QStringList& known);
/// A withdrawn language code replaced by its current one (iw -> he).
QString currentLanguageCode(const QString& code);
}  // namespace LocaleNames

}  // namespace veskar
