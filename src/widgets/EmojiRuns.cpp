#include "widgets/EmojiRuns.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace veskar {

bool EmojiRuns::isEmojiCluster(const QString& cluster)
{
    const QList<uint> cps = cluster.toUcs4();
    if (cps.isEmpty())
        return false;
    const UChar32 first = static_cast<UChar32>(cps.first());
    if (u_hasBinaryProperty(first, UCHAR_REGIONAL_INDICATOR))
        return cps.size() >= 2;  // a flag is a pair
    if (u_hasBinaryProperty(first, UCHAR_EMOJI_PRESENTATION))
        return true;
    if (!u_hasBinaryProperty(first, UCHAR_EMOJI) && !u_hasBinaryProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC))
        return false;
    // Text-default characters (digits, #, *, ©, ™ …) are emoji only with the emoji
    // variation selector, a keycap mark, a skin tone, or inside a ZWJ sequence / tag flag.
    for (qsizetype i = 1; i < cps.size(); ++i) {
        const uint cp = cps[i];
        if (cp == 0xFE0F || cp == 0x20E3 || cp == 0x200D || (cp >= 0xE0020 && cp <= 0xE007F) ||
            u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_EMOJI_MODIFIER))
            return true;
    }
    return false;
}

QList<EmojiRun> EmojiRuns::split(const QString& text)
{
    QList<EmojiRun> runs;
    if (text.isEmpty())
        return runs;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return {{text, false}};
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    it->setText(u);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        const QString cluster = text.mid(start, end - start);
        const bool emoji = isEmojiCluster(cluster);
        if (!runs.isEmpty() && runs.last().emoji == emoji)
            runs.last().text += cluster;
        else
            runs.append({cluster, emoji});
    }
    return runs;
}

}  // namespace veskar
