#include "widgets/EmojiRuns.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace veskar {

namespace {

/// A character that begins an emoji cluster or turns a text-default one into emoji: the
/// only characters isEmojiCluster looks at besides the first one of a cluster.
bool emojiRunsMarker(UChar32 cp)
{
    return cp == 0xFE0F || cp == 0x20E3 || cp == 0x200D || (cp >= 0xE0020 && cp <= 0xE007F) ||
        u_hasBinaryProperty(cp, UCHAR_EMOJI_MODIFIER);
}

/// Whether no cluster of the text can be an emoji. ASCII has no emoji of its own (digits, #
/// and * need a non-ASCII mark after them), so most names are answered without looking up a
/// property, and the break iterator with its data is never loaded for them.
bool emojiRunsPlainText(const QString& text)
{
    const QChar* units = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar unit = units[i++];
        if (unit.unicode() < 0x80)
            continue;
        UChar32 cp = unit.unicode();
        if (unit.isHighSurrogate() && i < size && units[i].isLowSurrogate())
            cp = static_cast<UChar32>(QChar::surrogateToUcs4(unit, units[i++]));
        if (emojiRunsMarker(cp) || u_hasBinaryProperty(cp, UCHAR_EMOJI) ||
            u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC) || u_hasBinaryProperty(cp, UCHAR_REGIONAL_INDICATOR))
            return false;
    }
    return true;
}

/// The grapheme-cluster iterator of this thread, made on first need: making one loads the
/// break rules, so it is kept for the next texts instead of being made per text.
icu::BreakIterator* emojiRunsClusters()
{
    thread_local const std::unique_ptr<icu::BreakIterator> clusters = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return clusters.get();
}

}  // namespace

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
        if (emojiRunsMarker(static_cast<UChar32>(cps[i])))
            return true;
    }
    return false;
}

QList<EmojiRun> EmojiRuns::split(const QString& text)
{
    QList<EmojiRun> runs;
    if (text.isEmpty())
        return runs;
    if (emojiRunsPlainText(text))
        return {{text, false}};
    icu::BreakIterator* it = emojiRunsClusters();
    if (!it)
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
    // The iterator keeps a reference to the text it was given; leave it none to a string that
    // is about to go.
    static const icu::UnicodeString kNoText;
    it->setText(kNoText);
    return runs;
}

}  // namespace veskar
