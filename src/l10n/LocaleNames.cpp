/*
 * Turns a locale name into three spellings, from the exact one to the language alone, and picks
 * the first that a given list holds. Names are cut by position and length, with a few fixed
 * exceptions, not checked against real languages.
 */
#include "l10n/LocaleNames.h"

namespace veskar {
namespace {

int separatorIndex(const QString& name)
{
    for (int index : {2, 3}) {
        if (name.size() > index && (name[index] == u'-' || name[index] == u'_'))
            return index;
    }
    return -1;
}

}  // namespace

QString LocaleNames::canonical(const QString& name)
{
    if (name == u"C")
        return QStringLiteral("en_ISO");
    if (name.size() <= 4)
        return name;
    // Only this first separator is replaced: zh-Hant-TW gives zh_Hant-TW, as the rest is too long
    // to be upper-cased.
    const int separator = separatorIndex(name);
    if (separator < 0)
        return name;
    const QString before = name.left(separator);
    QString after = name.mid(separator + 1);
    if (after.size() < 4)
        after = after.toUpper();
    return before + u'_' + after;
}

QString LocaleNames::languagePart(const QString& name)
{
    if (name == u"invalid")
        return QStringLiteral("in");
    if (name.size() < 2)
        return name;
    const int separator = separatorIndex(name);
    if (separator >= 0)
        return name.left(separator).toLower();
    if (name.size() > 3)
        return name;
    return name.toLower();
}

QStringList LocaleNames::candidates(const QString& name)
{
    return {name, canonical(name), languagePart(name)};
}

QString LocaleNames::firstKnown(const QString& name, const QStringList& known)
{
    // The order decides: with en and en_US both known, en-us finds en_US, since the canonical form
    // comes before the language. The comparison is case-sensitive.
    for (const QString& candidate : candidates(name)) {
        if (known.contains(candidate))
            return candidate;
    }
    return {};
}

QString LocaleNames::currentLanguageCode(const QString& code)
{
    static const std::pair<const char16_t*, const char16_t*> withdrawn[] = {{u"iw", u"he"}, {u"in", u"id"},
        {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"}};
    for (const auto& [old, current] : withdrawn) {
        if (code == QStringView(old))
            return QString::fromUtf16(current);
    }
    return code;
}

}  // namespace veskar
