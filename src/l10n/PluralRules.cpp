/*
 * Picks a plural category from the language part of a locale name and the size of the count, with
 * its sign dropped.
 */
#include "l10n/PluralRules.h"

namespace veskar {

QString PluralRules::category(QStringView locale, qint64 count)
{
    const qsizetype separator = locale.indexOf(u'_');
    const QStringView language = separator < 0 ? locale : locale.left(separator);
    // Adding one before negating keeps the lowest qint64 from overflowing: -5 becomes 4, then 5.
    const quint64 n = count < 0 ? quint64(-(count + 1)) + 1 : quint64(count);
    if (language == u"ru") {
        const quint64 last = n % 10;
        const quint64 lastTwo = n % 100;
        if (last == 1 && lastTwo != 11) {
            return QStringLiteral("one");
        }
        // 22 is few, but 12 ends in 2 as well and must fall through to many.
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
            return QStringLiteral("few");
        }
        return QStringLiteral("many");
    }
    if (language == u"en") {
        return n == 1 ? QStringLiteral("one") : QStringLiteral("other");
    }
    if (language == u"fa") {
        return n <= 1 ? QStringLiteral("one") : QStringLiteral("other");
    }
    return QStringLiteral("other");
}

}  // namespace veskar
