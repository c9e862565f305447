#include "l10n/CatalogueRuntime.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"

#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A small catalogue folder: en, ja (lacks a key), zh_CN and xx (not valid JSON).
QString fixtureFolder()
{
    return QStringLiteral(VESKAR_TEST_DATA_DIR "/l10n/catalogues");
}

LocaleRecord record(const char* language, std::optional<const char*> country = std::nullopt)
{
    LocaleRecord locale{QString::fromUtf8(language), std::nullopt, std::nullopt};
    if (country)
        locale.country = QString::fromUtf8(*country);
    return locale;
}

QString greeting(CatalogueRuntime& runtime)
{
    return runtime.lookup(QStringLiteral("greeting"), QStringLiteral("built-in"));
}

struct ResolutionCase {
    LocaleRecord locale;
    const char16_t* currentLocale;
    const char16_t* greeting;
};

TEST(CatalogueRuntimeTest, FindsExactNameThenLanguageThenFallsBack)
{
    const ResolutionCase cases[] = {
        {record("zh", "CN"), u"zh_CN", u"你好"},  // exact name
        {record("en", "US"), u"en_US", u"Hello"},  // language part
        {record("ja", "JP"), u"ja_JP", u"こんにちは"},  // language part
        {record("ja", ""), u"ja", u"こんにちは"},  // empty country: language alone
        {record("ja"), u"ja", u"こんにちは"},
        {record("zh", "HK"), u"zh_HK", u"built-in"},  // no zh_HK, no zh: built-in text
        {record("de", "DE"), u"de_DE", u"built-in"},  // no catalogue at all
        {record("xx"), u"xx", u"built-in"},  // unreadable catalogue
        {record(""), u"", u"built-in"},  // empty language still loads
        {LocaleRecord{QStringLiteral("zh"), QStringLiteral("Hans"), QStringLiteral("CN")}, u"zh_Hans_CN", u"built-in"},
    };
    for (const auto& c : cases) {
        CatalogueRuntime runtime(fixtureFolder());
        runtime.load(c.locale);
        const std::string name = c.locale.toString().toStdString();
        EXPECT_EQ(runtime.currentLocale(), QString::fromUtf16(c.currentLocale)) << name;
        EXPECT_EQ(greeting(runtime), QString::fromUtf16(c.greeting)) << name;
    }
}

TEST(CatalogueRuntimeTest, MissingKeyReadsDefaultAndRunTimeKeyShowsItself)
{
    CatalogueRuntime runtime(fixtureFolder());
    const AppLocalizations& texts = runtime.load(record("ja"));

    // A key the language lacks reads the English text the caller carries.
    EXPECT_EQ(runtime.lookup(QStringLiteral("onlyEnglish"), QStringLiteral("English only")), u"English only");
    // Keys formed at run time carry themselves as their text.
    EXPECT_EQ(texts.lookupKey(QStringLiteral("rule")), u"ルール");
    EXPECT_EQ(texts.lookupKey(QStringLiteral("plansDesc")), u"plansDesc");
    // A lookup without a key is keyed by its text.
    EXPECT_EQ(runtime.lookup(QString(), QStringLiteral("greeting")), u"こんにちは");

    // The same for the accessors: this folder has none of the real keys, so each accessor
    // reads its English text.
    EXPECT_EQ(texts.remove(), u"Remove");
    EXPECT_EQ(texts.discountPercentOff(15), u"15% off");
}

TEST(CatalogueRuntimeTest, ArgumentsFollowTheLanguagesOrder)
{
    CatalogueRuntime runtime(fixtureFolder());
    const MessageArguments arguments = {{QStringLiteral("name"), QStringLiteral("Ann")},
        {QStringLiteral("count"), QStringLiteral("3")}};
    const QString english = QStringLiteral("Welcome, {name}: {count} new");
    runtime.load(record("zh", "CN"));
    EXPECT_EQ(runtime.lookup(QStringLiteral("welcome"), english, arguments), u"Ann，3条新消息");
    runtime.load(record("ja"));
    EXPECT_EQ(runtime.lookup(QStringLiteral("welcome"), english, arguments), u"Annさん、新着3件");
    runtime.load(record("de"));
    EXPECT_EQ(runtime.lookup(QStringLiteral("welcome"), english, arguments), u"Welcome, Ann: 3 new");
}

TEST(CatalogueRuntimeTest, BeforeAnyLoadReadsDefaultsAsEnUs)
{
    CatalogueRuntime runtime(fixtureFolder());
    EXPECT_EQ(runtime.currentLocale(), QString());
    EXPECT_EQ(greeting(runtime), u"built-in");
    EXPECT_EQ(runtime.currentLocale(), u"en_US");
    EXPECT_EQ(runtime.current().lookupKey(QStringLiteral("rule")), u"rule");
}

TEST(CatalogueRuntimeTest, CatalogueNamesAreTheFolderJsonFiles)
{
    // Files ending in ".json" in any case; not other files, folders or a bare ".json".
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"a.json", "B.JSON", "notes.txt", "c.json.bak", ".json"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("d.json")));
    CatalogueRuntime runtime(folder.path());
    EXPECT_EQ(runtime.catalogueNames(), (QStringList{QStringLiteral("B"), QStringLiteral("a")}));
}

TEST(CatalogueRuntimeTest, InitializeMessagesRegistersOnlyKnownNames)
{
    CatalogueRuntime runtime(fixtureFolder());
    EXPECT_EQ(runtime.catalogueNames(),
        (QStringList{QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("xx"), QStringLiteral("zh_CN")}));
    EXPECT_FALSE(runtime.initializeMessages(QStringLiteral("de_DE")));
    EXPECT_TRUE(runtime.initializeMessages(QStringLiteral("en-gb")));
    EXPECT_TRUE(runtime.initializeMessages(QStringLiteral("en-gb")));
    // Registered, read on the first text asked for: at start-up that comes after the window.
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("en")));
    runtime.setCurrentLocale(QStringLiteral("en_GB"));
    EXPECT_EQ(greeting(runtime), u"Hello");
    EXPECT_TRUE(runtime.isBuilt(QStringLiteral("en")));
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("ja")));
}

TEST(CatalogueRuntimeTest, CataloguesAreBuiltOnceAndOnlyWhenUsed)
{
    CatalogueRuntime runtime(fixtureFolder());
    runtime.load(record("zh", "CN"));
    EXPECT_EQ(greeting(runtime), u"你好");
    const MessageLookup* chinese = runtime.findExact(QStringLiteral("zh_CN"));
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("ja")));
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("en")));

    runtime.load(record("en"));
    EXPECT_EQ(greeting(runtime), u"Hello");
    runtime.load(record("zh", "CN"));
    EXPECT_EQ(greeting(runtime), u"你好");
    EXPECT_EQ(runtime.findExact(QStringLiteral("zh_CN")), chinese);
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("ja")));
}

TEST(CatalogueRuntimeTest, EachLoadMakesANewCurrentObject)
{
    CatalogueRuntime runtime(fixtureFolder());
    const AppLocalizations& first = runtime.load(record("en"));
    EXPECT_EQ(&runtime.current(), &first);
    const AppLocalizations& second = runtime.load(record("ja"));
    EXPECT_NE(&second, &first);
    EXPECT_EQ(&runtime.current(), &second);
    // An object kept from before the switch stays usable and reads the new language.
    EXPECT_EQ(first.lookupKey(QStringLiteral("greeting")), u"こんにちは");
}

}  // namespace
}  // namespace veskar
