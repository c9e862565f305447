#include "l10n/CatalogueRuntime.h"
#include "l10n/MessageLookup.h"

#include <QDir>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar {
namespace {

// The one key only English holds; every other language reads it in English.
const QStringList englishOnlyKeys = {QStringLiteral("twoInputPasswordNotMatch")};
// Texts that read the same in every catalogue: each language named in its own script.
const QStringList sameEverywhere = {QStringLiteral("en"), QStringLiteral("fa"),
    QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("ru"), QStringLiteral("vi"),
    QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};

std::unique_ptr<MessageLookup> readCatalogue(const QString& name)
{
    QString error;
    auto lookup = MessageLookup::fromFile(
        name, CatalogueRuntime::defaultCatalogueFolder() + u'/' + name + u".json", &error);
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
    ASSERT_EQ(keys.size(), 750);
    EXPECT_EQ(keys.mid(0, 3),
        (QStringList {QStringLiteral("HistoryDoc"), QStringLiteral("PleasebuyPlan"),
            QStringLiteral("about")}));
    EXPECT_EQ(keys.mid(748), (QStringList {QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}));
    int withArguments = 0;
    for (const QString& key : keys)
        withArguments += MessageLookup::placeholders(*english->message(key)).isEmpty() ? 0 : 1;
    EXPECT_EQ(withArguments, 11);
}

// Runs over every catalogue file, so a language added later is checked the same way.
TEST(CatalogueFilesTest, EveryCatalogueHasEveryEnglishKeyWithTheSamePlaceholders)
{
    CatalogueRuntime runtime;
    const QStringList names = runtime.catalogueNames();
    for (const char16_t* required : {u"en", u"zh_CN", u"zh_TW"})
        EXPECT_TRUE(names.contains(QString::fromUtf16(required)));

    const auto english = readCatalogue(QStringLiteral("en"));
    ASSERT_TRUE(english);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto catalogue = readCatalogue(name);
        ASSERT_TRUE(catalogue);
        const QStringList& keys = catalogue->keys();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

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
            EXPECT_EQ(sortedPlaceholders(*message), sortedPlaceholders(*english->message(key)))
                << key.toStdString();
            EXPECT_FALSE(message->contains(u'\n') || message->contains(u'\t')) << key.toStdString();
            EXPECT_FALSE(message->trimmed().isEmpty()) << key.toStdString();
        }
        for (const QString& key : keys)
            EXPECT_NE(english->message(key), nullptr)
                << "key unknown to English " << key.toStdString();
        for (const QString& key :
            sameEverywhere + QStringList {QStringLiteral("copyrightAllRightsReserved")}) {
            ASSERT_NE(catalogue->message(key), nullptr);
            EXPECT_EQ(*catalogue->message(key), *english->message(key)) << key.toStdString();
        }
        EXPECT_EQ(
            keys.size(), english->keys().size() - (name == u"en" ? 0 : englishOnlyKeys.size()));
    }
}

} // namespace
} // namespace veskar
