/*
 * Checks how an age is put into words, how a date is shown and how two moments compare. The
 * moments are built from fixed UTC dates and never from the clock, so an expected text follows
 * from a number of seconds alone. A test takes a locale's texts from a CatalogueRuntime and hands
 * them, with the moment and a fixed "now", to the function that words the age.
 */
#include "l10n/DateTimeExtension.h"
#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The runtime is static as well as the reference, so it outlives the call and later callers can go
// on using the texts. The catalogue is loaded on the first call alone.
const AppLocalizations& english()
{
    static CatalogueRuntime runtime;
    static const AppLocalizations& texts = runtime.load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    return texts;
}

TEST(DateTimeExtension, LastUpdateTimeDescCountsTheLargestWholeUnit)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    // Units are counted whole: 119 seconds hold one minute, and 23 * 3600 + 3599 is one second
    // short of a day, so it still reads in hours. The figures fit a month of 30 days and a year of
    // 365: 59 days give 1 month, 364 give 12 months, 800 give 2 years.
    const Case cases[] = {
        {45, "Just"}, {59, "Just"}, {60, "1 Minute Ago"}, {119, "1 Minute Ago"}, {120, "2 Minutes Ago"},
        {61 * 60, "1 Hour Ago"}, {2 * 3600, "2 Hours Ago"}, {23 * 3600 + 3599, "23 Hours Ago"},
        {24 * 3600, "1 Day Ago"}, {29 * 86400, "29 Days Ago"}, {59 * 86400, "1 Month Ago"},
        {364 * 86400, "12 Months Ago"}, {400 * 86400, "1 Year Ago"}, {800 * 86400, "2 Years Ago"},
        {-3600, "Just"},  // a time in the future
        {-400 * 86400, "Just"},  // far in the future
    };
    // A negative secondsAgo becomes a positive shift here, which puts the moment after now.
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeExtension::lastUpdateTimeDesc(now.addSecs(-c.secondsAgo), now, english()),
            QString::fromUtf8(c.text))
            << c.secondsAgo;
}

// Each language writes an age its own way, the count in its plural form where the language has
// them, and a title made of two texts ("Add" and "Profile") keeps a blank between them where the
// language puts blanks between words.
TEST(DateTimeExtension, AgeAndJoinedTitlesKeepTheBlanksOfEachLanguage)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* locale;
        const char* fiveMinutesAgo;
        const char* addProfile;
    };
    const Case cases[] = {
        {"en", "5 Minutes Ago", "Add Profile"},
        {"fa", "5 \u062F\u0642\u06CC\u0642\u0647 \u067E\u06CC\u0634",
            "\u0627\u0641\u0632\u0648\u062F\u0646 \u067E\u0631\u0648\u0641\u0627\u06CC\u0644"},
        {"ru", "5 \u043C\u0438\u043D\u0443\u0442 \u043D\u0430\u0437\u0430\u0434",
            "\u0414\u043E\u0431\u0430\u0432\u0438\u0442\u044C \u041F\u0440\u043E\u0444\u0438\u043B\u044C"},
        {"vi", "5 ph\u00FAt tr\u01B0\u1EDBc", "Th\u00EAm C\u1EA5u h\u00ECnh"},
        {"ko", "5\uBD84 \uC804", "\uCD94\uAC00 \uD504\uB85C\uD544"},
        {"ja", "5\u5206\u524D", "\u8FFD\u52A0\u30D7\u30ED\u30D5\u30A1\u30A4\u30EB"},
        {"zh_CN", "5\u5206\u949F\u524D", "\u6DFB\u52A0\u914D\u7F6E"},
    };
    for (const auto& c : cases) {
        // A fresh runtime per language, so that nothing loaded for the language before can answer
        // here.
        CatalogueRuntime runtime;
        const AppLocalizations& texts = runtime.load(*LocaleRecord::fromString(QString::fromUtf8(c.locale)));
        EXPECT_EQ(DateTimeExtension::lastUpdateTimeDesc(now.addSecs(-5 * 60), now, texts),
            QString::fromUtf8(c.fiveMinutesAgo))
            << c.locale;
        EXPECT_EQ(texts.joinWords(texts.add(), texts.profile()), QString::fromUtf8(c.addProfile)) << c.locale;
    }
}

// Russian tells one, few and many apart; every unit takes the form of its count.
TEST(DateTimeExtension, RussianAgesTakeThePluralFormOfTheirCount)
{
    CatalogueRuntime runtime;
    const AppLocalizations& texts = runtime.load(*LocaleRecord::fromString(QStringLiteral("ru")));
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char16_t* text;
    };
    // The form follows the last digits, not the size: 21 reads like 1 ("минуту"), while 11 reads
    // like 5 ("минут"), and 2 and 3 share a form of their own.
    const Case cases[] = {
        {60, u"1 минуту назад"},
        {2 * 60, u"2 минуты назад"},
        {5 * 60, u"5 минут назад"},
        {11 * 60, u"11 минут назад"},
        {21 * 60, u"21 минуту назад"},
        {3600, u"1 час назад"},
        {3 * 3600, u"3 часа назад"},
        {21 * 3600, u"21 час назад"},
        {86400, u"1 день назад"},
        {2 * 86400, u"2 дня назад"},
        {25 * 86400, u"25 дней назад"},
        {30 * 86400, u"1 месяц назад"},
        {150 * 86400, u"5 месяцев назад"},
        {365 * 86400, u"1 год назад"},
        {3 * 365 * 86400, u"3 года назад"},
        {5 * 365 * 86400, u"5 лет назад"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeExtension::lastUpdateTimeDesc(now.addSecs(-c.secondsAgo), now, texts),
            QString::fromUtf16(c.text))
            << c.secondsAgo;
    }
}

TEST(DateTimeExtension, ShowAndIsBeforeNow)
{
    // One minute before midnight, so a date rounded up to the next day would show as 2026-01-06.
    const QDateTime t(QDate(2026, 1, 5), QTime(23, 59), Qt::UTC);
    EXPECT_EQ(DateTimeExtension::show(t), QStringLiteral("2026-01-05"));
    EXPECT_TRUE(DateTimeExtension::isBeforeNow(t, t.addSecs(1)));
    // The comparison is strict: a moment is not before itself.
    EXPECT_FALSE(DateTimeExtension::isBeforeNow(t, t));
}

}  // namespace
}  // namespace veskar
