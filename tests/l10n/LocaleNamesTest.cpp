/*
 * Checks how locale names are normalized, split and matched against a list of known ones, and how
 * a LocaleRecord is read from text or from a QLocale and written back. Names arrive with "-" or
 * "_" and in mixed case. The tables pin odd inputs as well as usual ones, so they show where the
 * rules stop.
 */
#include "l10n/LocaleNames.h"
#include "l10n/LocaleRecord.h"

#include <QLocale>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

struct NameCase {
    const char16_t* name;
    const char16_t* canonical;
    const char16_t* language;
};

TEST(LocaleNamesTest, CanonicalFormAndLanguagePart)
{
    // The canonical form turns "-" into "_" and raises a short country part, but leaves the
    // language part's case alone: "ZH_tw" becomes "ZH_TW". Four-letter scripts such as "Hans" keep
    // their spelling. The language part is lowered in "ZH_tw" and "ABC". "C" and "invalid" are
    // special: the first maps to "en_ISO", the second yields "in", though "abcdefg" comes back
    // whole.
    const NameCase cases[] = {
        {u"C", u"en_ISO", u"C"},
        {u"en", u"en", u"en"},
        {u"en-us", u"en_US", u"en"},
        {u"en_US", u"en_US", u"en"},
        {u"zh_CN", u"zh_CN", u"zh"},
        {u"ZH_tw", u"ZH_TW", u"zh"},
        {u"zh_Hant_TW", u"zh_Hant_TW", u"zh"},
        {u"zh_Hans", u"zh_Hans", u"zh"},
        {u"fil-ph", u"fil_PH", u"fil"},
        {u"invalid", u"invalid", u"in"},
        {u"x", u"x", u"x"},
        {u"", u"", u""},
        {u"abcdefg", u"abcdefg", u"abcdefg"},
        {u"ABC", u"ABC", u"abc"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(LocaleNames::canonical(name), QString::fromUtf16(c.canonical)) << name.toStdString();
        EXPECT_EQ(LocaleNames::languagePart(name), QString::fromUtf16(c.language)) << name.toStdString();
    }
}

TEST(LocaleNamesTest, FirstKnownCandidateWins)
{
    const QStringList known = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    EXPECT_EQ(LocaleNames::firstKnown(QStringLiteral("zh_CN"), known), u"zh_CN");
    EXPECT_EQ(LocaleNames::firstKnown(QStringLiteral("zh-tw"), known), u"zh_TW");
    EXPECT_EQ(LocaleNames::firstKnown(QStringLiteral("en_GB"), known), u"en");
    // Neither "zh_HK" nor plain "zh" is in the list, and a sibling such as "zh_TW" is not taken in
    // its place. No match gives an empty string.
    EXPECT_EQ(LocaleNames::firstKnown(QStringLiteral("zh_HK"), known), QString());
    EXPECT_EQ(LocaleNames::firstKnown(QStringLiteral("de"), known), QString());
}

TEST(LocaleRecordTest, TextFormAndSettingText)
{
    EXPECT_EQ((LocaleRecord{QStringLiteral("zh"), QStringLiteral("Hans"), QStringLiteral("CN")}).toString(),
        u"zh_Hans_CN");
    // An empty part is left out just like a missing one, so no stray "_" follows the language.
    EXPECT_EQ((LocaleRecord{QStringLiteral("ja"), QString(), QString()}).toString(), u"ja");
    EXPECT_EQ((LocaleRecord{QStringLiteral("en"), std::nullopt, QStringLiteral("US")}).toString(), u"en_US");

    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("ja")),
        (LocaleRecord{QStringLiteral("ja"), std::nullopt, std::nullopt}));
    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("zh_TW")),
        (LocaleRecord{QStringLiteral("zh"), std::nullopt, QStringLiteral("TW")}));
    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("zh_Hant_TW")),
        (LocaleRecord{QStringLiteral("zh"), QStringLiteral("Hant"), QStringLiteral("TW")}));
    // A four-letter second part names a script, not a country.
    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("zh_Hant")),
        (LocaleRecord{QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt}));
    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("zh_Hant"))->toString(), u"zh_Hant");
    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("es_419")),
        (LocaleRecord{QStringLiteral("es"), std::nullopt, QStringLiteral("419")}));
    // More than three parts are refused as a whole, not cut down to the first three.
    EXPECT_EQ(LocaleRecord::fromString(QStringLiteral("a_b_c_d")), std::nullopt);

    EXPECT_EQ(LocaleRecord::fromQLocale(QLocale(QLocale::Chinese, QLocale::Taiwan)).toString(), u"zh_TW");
    EXPECT_EQ(LocaleRecord::fromQLocale(QLocale(QLocale::German, QLocale::Germany)).toString(), u"de_DE");
    // The script shows only where it is not the usual one of the language in that country.
    EXPECT_EQ(LocaleRecord::fromQLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::HongKong))
                  .toString(),
        u"zh_Hans_HK");
    // The counterpart of the case above: traditional script is the usual one for Hong Kong, so it
    // is dropped, while simplified had to be named.
    EXPECT_EQ(LocaleRecord::fromQLocale(QLocale(QStringLiteral("zh_HK"))).toString(), u"zh_HK");
    EXPECT_EQ(LocaleRecord::fromQLocale(QLocale(QStringLiteral("fa_IR"))).toString(), u"fa_IR");
}

}  // namespace
}  // namespace veskar
