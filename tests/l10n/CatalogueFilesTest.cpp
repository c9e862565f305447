#include "l10n/CatalogueRuntime.h"
#include "l10n/MessageLookup.h"
#include "l10n/OfferedLanguages.h"

#include <QDir>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar {
namespace {

// The one key only English holds; every other language reads it in English.
const QStringList englishOnlyKeys = {QStringLiteral("twoInputPasswordNotMatch")};
// Texts that read the same in every catalogue: each language named in its own script.
const QStringList sameEverywhere = OfferedLanguages::names();

std::unique_ptr<MessageLookup> readCatalogue(const QString& name)
{
    QString error;
    auto lookup =
        MessageLookup::fromFile(name, CatalogueRuntime::defaultCatalogueFolder() + u'/' + name + u".json", &error);
    EXPECT_TRUE(lookup) << error.toStdString();
    return lookup;
}

QStringList sortedPlaceholders(const QString& message)
{
    QStringList names = MessageLookup::placeholders(message);
    names.sort();
    return names;
}

TEST(CatalogueFilesTest, EnglishHoldsEveryKeyInOrder)
{
    const auto english = readCatalogue(QStringLiteral("en"));
    ASSERT_TRUE(english);
    const QStringList& keys = english->keys();
    ASSERT_EQ(keys.size(), 830);
    EXPECT_EQ(keys.mid(0, 3),
        (QStringList{QStringLiteral("HistoryDoc"), QStringLiteral("PleasebuyPlan"), QStringLiteral("about")}));
    EXPECT_EQ(keys.mid(keys.size() - 2), (QStringList{QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}));
    int withArguments = 0;
    for (const QString& key : keys)
        withArguments += MessageLookup::placeholders(*english->message(key)).isEmpty() ? 0 : 1;
    EXPECT_EQ(withArguments, 34);
}

// Runs over every catalogue file, so a language added later is checked the same way.
TEST(CatalogueFilesTest, EveryCatalogueHasEveryEnglishKeyWithTheSamePlaceholders)
{
    CatalogueRuntime runtime;
    const QStringList names = runtime.catalogueNames();
    // One catalogue per user-interface language, no more.
    EXPECT_EQ(names.join(u' '), u"en fa ja ko ru vi zh_CN zh_TW");

    const auto english = readCatalogue(QStringLiteral("en"));
    ASSERT_TRUE(english);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto catalogue = readCatalogue(name);
        ASSERT_TRUE(catalogue);
        const QStringList& keys = catalogue->keys();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
        // The same keys in the same order as English, less the keys only English holds.
        QStringList expectedKeys = english->keys();
        if (name != u"en") {
            for (const QString& key : englishOnlyKeys)
                expectedKeys.removeAll(key);
        }
        EXPECT_EQ(keys, expectedKeys);
        EXPECT_EQ(runtime.findExact(name)->localeName(), name);

        for (const QString& key : english->keys()) {
            const QString* message = catalogue->message(key);
            if (name != u"en" && englishOnlyKeys.contains(key)) {
                EXPECT_EQ(message, nullptr) << key.toStdString();
                continue;
            }
            if (!message) {
                ADD_FAILURE() << "missing key " << key.toStdString();
                continue;
            }
            EXPECT_EQ(sortedPlaceholders(*message), sortedPlaceholders(*english->message(key))) << key.toStdString();
            EXPECT_FALSE(message->contains(u'\n') || message->contains(u'\t')) << key.toStdString();
            EXPECT_FALSE(message->trimmed().isEmpty()) << key.toStdString();
        }
        for (const QString& key : keys)
            EXPECT_NE(english->message(key), nullptr) << "key unknown to English " << key.toStdString();
        // The copyright line stays English except in Persian, whose readers get it in their own words.
        QStringList same = sameEverywhere;
        if (name != u"fa") {
            same.append(QStringLiteral("copyrightAllRightsReserved"));
        } else {
            EXPECT_NE(*catalogue->message(QStringLiteral("copyrightAllRightsReserved")),
                *english->message(QStringLiteral("copyrightAllRightsReserved")));
        }
        for (const QString& key : same) {
            ASSERT_NE(catalogue->message(key), nullptr);
            EXPECT_EQ(*catalogue->message(key), *english->message(key)) << key.toStdString();
        }
        EXPECT_EQ(keys.size(), english->keys().size() - (name == u"en" ? 0 : englishOnlyKeys.size()));
    }
}

// Rules every language follows: numbers in ASCII digits, and the one-character ellipsis only at
// the end of the syncing hint (every other text of work in progress ends in "...").
TEST(CatalogueFilesTest, DigitsAndEllipsesFollowTheSharedRules)
{
    const QString syncingHint = QStringLiteral("subscriptionUpdateSyncingHint");
    CatalogueRuntime runtime;
    for (const QString& name : runtime.catalogueNames()) {
        SCOPED_TRACE(name.toStdString());
        const auto catalogue = readCatalogue(name);
        ASSERT_TRUE(catalogue);
        for (const QString& key : catalogue->keys()) {
            const QString& text = *catalogue->message(key);
            for (QChar c : text)
                EXPECT_FALSE(c.isDigit() && c.unicode() > 0x7f) << key.toStdString();
            if (key == syncingHint) {
                EXPECT_TRUE(text.endsWith(u'…'));
                EXPECT_EQ(text.count(u'…'), 1);
            } else {
                EXPECT_FALSE(text.contains(u'…')) << key.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("...."))) << key.toStdString();
            }
        }
    }
}

// Persian is written with Persian letters and Persian word joins; a text typed with an Arabic
// keyboard or with a broken join looks right to a reviewer and wrong to a reader.
TEST(CatalogueFilesTest, PersianFollowsItsWritingRules)
{
    const auto persian = readCatalogue(QStringLiteral("fa"));
    ASSERT_TRUE(persian);
    const QString arabicYeh(QChar(0x064A)), arabicKaf(QChar(0x0643));
    const QChar nonJoiner(0x200C), tanwin(0x064B);
    for (const QString& key : persian->keys()) {
        const QString& text = *persian->message(key);
        if (key == u"ticketTitle") {
            // The one title that is written with the Arabic letters.
            EXPECT_TRUE(text.contains(arabicYeh) && text.contains(arabicKaf));
            continue;
        }
        EXPECT_FALSE(text.contains(arabicYeh) || text.contains(arabicKaf)) << key.toStdString();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != nonJoiner)
                continue;
            // A non-joiner stands between two letters of one word.
            const bool inWord = i > 0 && i + 1 < text.size() && text[i - 1].isLetter() && text[i + 1].isLetter();
            EXPECT_TRUE(inWord) << key.toStdString() << " at " << i;
        }
    }
    // Adverbs ending in tanwin keep it wherever they occur.
    for (const char16_t* adverb : {u"لطفا", u"بعدا", u"معمولا", u"کاملا", u"فعلا"}) {
        const QString bare = QString::fromUtf16(adverb);
        bool found = false;
        for (const QString& key : persian->keys()) {
            const QString& text = *persian->message(key);
            for (qsizetype at = text.indexOf(bare); at >= 0; at = text.indexOf(bare, at + 1)) {
                found = true;
                const qsizetype after = at + bare.size();
                EXPECT_TRUE(after < text.size() && text[after] == tanwin)
                    << key.toStdString() << " " << bare.toStdString();
            }
        }
        EXPECT_TRUE(found) << bare.toStdString();
    }
    EXPECT_TRUE(
        persian->message(QStringLiteral("gatewayEmptyResponseData"))->startsWith(QString::fromUtf16(u"داده\u0654 ")));
    EXPECT_TRUE(persian->message(QStringLiteral("externalControllerDesc"))->contains(u"9090"));
    EXPECT_TRUE(persian->message(QStringLiteral("paymentInstructions1"))->contains(u"30"));
}

bool isLatinOrDigit(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

bool isJapanese(QChar c)
{
    return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
}

// Japanese uses full-width punctuation and sets Latin words without spaces, except in the few
// texts that put one between a Latin word and the Japanese after it.
TEST(CatalogueFilesTest, JapaneseFollowsItsWritingRules)
{
    const auto japanese = readCatalogue(QStringLiteral("ja"));
    ASSERT_TRUE(japanese);
    const QStringList spacedAfterLatin = {QStringLiteral("bootCannotConnectApiWithError"),
        QStringLiteral("bootConfigLoadFailedCannotConnectApi"), QStringLiteral("bootConfigHostsEmpty"),
        QStringLiteral("webViewRenderProcessGoneRetry")};
    const QStringList english = {QStringLiteral("copyrightAllRightsReserved")};
    int spaced = 0;
    for (const QString& key : japanese->keys()) {
        const QString& text = *japanese->message(key);
        if (english.contains(key))
            continue;
        for (const char16_t mark : {u',', u':', u'?', u'!'})
            EXPECT_FALSE(text.contains(QChar(mark))) << key.toStdString();
        for (qsizetype i = 1; i + 1 < text.size(); ++i) {
            if (text[i] != u' ')
                continue;
            const bool latinThenJapanese = isLatinOrDigit(text[i - 1]) && isJapanese(text[i + 1]);
            const bool japaneseThenLatin = isJapanese(text[i - 1]) && isLatinOrDigit(text[i + 1]);
            if (latinThenJapanese && spacedAfterLatin.contains(key)) {
                ++spaced;
                continue;
            }
            EXPECT_FALSE(latinThenJapanese || japaneseThenLatin) << key.toStdString();
        }
    }
    EXPECT_EQ(spaced, 4);
}

}  // namespace
}  // namespace veskar
