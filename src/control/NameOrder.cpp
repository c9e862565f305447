/*
 * Orders names by first differing character and gives a Chinese name's first character as Latin
 * letters. The two functions are independent: a caller sorts by making a key with `pinyinOf` and
 * passing the keys to `compare`.
 */
#include "control/NameOrder.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace veskar {

namespace NameOrder {

int compare(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const char16_t x = a[i].toLower().unicode();
        const char16_t y = b[i].toLower().unicode();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One text starts with the other here, so the shorter goes first: "Han" before "Hang".
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

QString pinyinOf(const QString& text)
{
    if (text.isEmpty()) {
        return QString();
    }
    // The first character, a surrogate pair kept whole.
    const qsizetype length = text[0].isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QString first = text.left(length);
    static std::once_flag once;
    static std::unique_ptr<icu::Transliterator> toLatin;
    // The transliterator is built on first use, and `call_once` keeps concurrent first callers
    // from building it twice.
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        toLatin.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin/Names; Latin-ASCII"),
            UTRANS_FORWARD, status));
        // A failed build leaves the pointer null, so later calls return the character unchanged.
        if (U_FAILURE(status)) {
            toLatin.reset();
        }
    });
    if (!toLatin || first[0].script() != QChar::Script_Han) {
        return first;
    }
    icu::UnicodeString s(reinterpret_cast<const UChar*>(first.utf16()), static_cast<int32_t>(first.size()));
    toLatin->transliterate(s);
    QString out = QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getBuffer()), s.length()).trimmed();
    // Text that transliterates to nothing falls back to the character, so non-empty input never
    // gives an empty key.
    return out.isEmpty() ? first : out.toLower();
}

}  // namespace NameOrder

}  // namespace veskar
