/*
 * Checks how a requested locale is narrowed to one of eight supported ones and what loading it
 * changes. The first tests call static functions on parsed records and touch no shared state. The
 * later ones pass a CatalogueRuntime to load, then read the result back through the runtime's
 * current locale, the returned texts and Qt's own translations. Those last belong to the
 * application rather than to the runtime, so a load's effect on them outlasts the test that made
 * it.
 */
#include "l10n/AppLocalizationDelegate.h"
#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/StandardDialogTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Every text in the tables must parse, the empty one included, because value() is taken without a
// check.
LocaleRecord parse(const char* text)
{
    return LocaleRecord::fromString(QString::fromUtf8(text)).value();
}

TEST(AppLocalizationDelegateTest, SupportedLocalesInOrder)
{
    QStringList names;
    for (const LocaleRecord& locale : AppLocalizationDelegate::supportedLocales())
        names.append(locale.toString());
    // Joining the names makes one comparison cover order, spelling and number.
    EXPECT_EQ(names.join(u' '), u"en fa ja ko ru vi zh_CN zh_TW");
    EXPECT_FALSE(AppLocalizationDelegate::shouldReload());
}

TEST(AppLocalizationDelegateTest, SupportIsByLanguageOnly)
{
    // zh_HK counts as supported although only zh_CN and zh_TW are listed, since zh alone decides.
    // A false here does not stop resolve, which still answers en for de_DE.
    const std::pair<const char*, bool> cases[] = {
        {"zh_HK", true},
        {"en_GB", true},
        {"zh_Hant_TW", true},
        {"vi", true},
        {"de", false},
        {"de_DE", false},
        {"", false},
    };
    for (const auto& [text, supported] : cases)
        EXPECT_EQ(AppLocalizationDelegate::isSupported(parse(text)), supported) << text;
}

TEST(AppLocalizationDelegateTest, ResolvesToTheNearestSupportedLocale)
{
    // For Chinese, a script outweighs the country: zh_HK gives zh_TW but zh_Hans_HK gives zh_CN,
    // and zh_Hant_CN gives zh_TW. With neither, zh falls to zh_CN.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"},  // exact
        {"zh", "zh_CN"}, {"zh_SG", "zh_CN"}, {"zh_Hans_SG", "zh_CN"}, {"zh_Hans_HK", "zh_CN"}, {"zh_HK", "zh_TW"},
        {"zh_MO", "zh_TW"}, {"zh_Hant_TW", "zh_TW"}, {"zh_Hant_CN", "zh_TW"}, {"zh_Hant", "zh_TW"},
        {"zh_hant", "zh_TW"}, {"zh_Hans", "zh_CN"},  // a stored script alone
        {"ZH_hk", "zh_TW"}, {"en_US", "en"}, {"en_GB", "en"}, {"ja_JP", "ja"},  // language
        {"fa_IR", "fa"}, {"ko", "ko"}, {"ru_RU", "ru"}, {"vi_VN", "vi"}, {"de_DE", "en"}, {"fr", "en"},
        {"", "en"},  // English
    };
    for (const auto& [requested, resolved] : cases) {
        EXPECT_EQ(AppLocalizationDelegate::resolve(parse(requested)).toString(), QString::fromUtf8(resolved))
            << requested;
    }
    // Filled in field by field, so the script is set and the country absent however fromString
    // splits a text.
    LocaleRecord chineseScriptOnly{QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt};
    EXPECT_EQ(AppLocalizationDelegate::resolve(chineseScriptOnly).toString(), u"zh_TW");
    chineseScriptOnly.script = QStringLiteral("Hans");
    EXPECT_EQ(AppLocalizationDelegate::resolve(chineseScriptOnly).toString(), u"zh_CN");
}

TEST(AppLocalizationDelegateTest, LoadsTheResolvedCatalogue)
{
    struct Case {
        const char* requested;
        const char16_t* currentLocale;
        const char16_t* pleaseLoginFirst;
    };
    const Case cases[] = {
        {"en_AU", u"en", u"Please log in first"},
        {"de_DE", u"en", u"Please log in first"},
        // Chinese locales without a catalogue of their own read the nearest one.
        {"zh_HK", u"zh_TW", u"請先登入"},
        {"zh_SG", u"zh_CN", u"请先登录"},
        // A stored language naming the script alone.
        {"zh_Hant", u"zh_TW", u"請先登入"},
        {"zh_Hans", u"zh_CN", u"请先登录"},
    };
    // One runtime serves all rows, so each row after the first also tests switching from the
    // previous language.
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        const AppLocalizations& texts = AppLocalizationDelegate::load(parse(c.requested), runtime);
        // The runtime reports the resolved name, not the requested one: de_DE reads back as en.
        // Handing the record straight to CatalogueRuntime::load would report de_DE.
        EXPECT_EQ(runtime.currentLocale(), QString::fromUtf16(c.currentLocale)) << c.requested;
        EXPECT_EQ(texts.pleaseLoginFirst(), QString::fromUtf16(c.pleaseLoginFirst)) << c.requested;
    }
}

// The locales a system reports, as Qt reads them from the environment, each reading the
// catalogue of its language.
TEST(AppLocalizationDelegateTest, SystemLocalesResolveToTheirLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "en"},
        {"en_GB", "en"},
        {"fa_IR", "fa"},
        {"fa_AF", "fa"},
        {"ja_JP.UTF-8", "ja"},
        {"ko_KR", "ko"},
        {"ru_RU.UTF-8", "ru"},
        {"ru_UA@euro", "ru"},
        {"vi_VN", "vi"},
        {"zh_CN", "zh_CN"},
        {"zh_SG", "zh_CN"},
        {"zh_TW", "zh_TW"},
        {"zh_HK", "zh_TW"},
        {"zh_Hant", "zh_TW"},
        {"de_DE", "en"},
        {"ar_EG", "en"},
    };
    CatalogueRuntime runtime;
    for (const auto& [system, catalogue] : cases) {
        // QLocale ignores the encoding and modifier, so ru_UA@euro arrives as plain Russian for
        // Ukraine and resolves to ru.
        const LocaleRecord locale = LocaleRecord::fromQLocale(QLocale(QString::fromUtf8(system)));
        EXPECT_EQ(AppLocalizationDelegate::resolve(locale).toString(), QString::fromUtf8(catalogue)) << system;
        const AppLocalizations& texts = AppLocalizationDelegate::load(locale, runtime);
        EXPECT_EQ(runtime.currentLocale(), QString::fromUtf8(catalogue)) << system;
        // The expected text comes from the catalogue itself, so rewording a translation does not
        // break this test. The lookup needs the resolved name, as zh_HK has no catalogue of its
        // own.
        const MessageLookup* lookup = runtime.findExact(QString::fromUtf8(catalogue));
        ASSERT_NE(lookup, nullptr) << system;
        EXPECT_EQ(texts.pleaseLoginFirst(), *lookup->message(QStringLiteral("pleaseLoginFirst"))) << system;
    }
    // Leaves Qt's application-wide texts in English for whatever runs next in this process.
    AppLocalizationDelegate::load(parse("en"), runtime);
}

TEST(AppLocalizationDelegateTest, LoadsQtsOwnTranslationsBeside)
{
    bool found = false;
    // The Simplified Chinese file stands for the whole set; finding it in one folder is enough to
    // run every row.
    for (const QString& folder : StandardDialogTranslations::searchFolders())
        found = found || QFileInfo::exists(folder + u"/qtbase_zh_CN.qm");
    if (!found)
        GTEST_SKIP() << "Qt's translations are not installed";

    // Debian ships Qt's texts for every language but Vietnamese, which shows Qt's English
    // ones rather than those of the language before it.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"zh_SG", u"取消"},
        {"fa_IR", u"انصراف"},
        {"ja_JP", u"キャンセル"},
        {"ko_KR", u"취소"},
        {"ru_RU", u"Отмена"},
        {"vi_VN", u"Cancel"},
        {"zh_TW", u"取消"},
        {"en_US", u"Cancel"},
    };
    CatalogueRuntime runtime;
    for (const auto& [locale, cancel] : cases) {
        AppLocalizationDelegate::load(parse(locale), runtime);
        // With no translation found, translate returns its source text, hence Cancel for vi_VN.
        // That row follows ru_RU, so a translator left installed would show Отмена instead.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf16(cancel)) << locale;
    }
}

}  // namespace
}  // namespace veskar
