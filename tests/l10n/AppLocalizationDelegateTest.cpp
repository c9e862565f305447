#include "l10n/AppLocalizationDelegate.h"
#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/StandardDialogTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

LocaleRecord parse(const char* text)
{
    return LocaleRecord::fromString(QString::fromUtf8(text)).value();
}

TEST(AppLocalizationDelegateTest, SupportedLocalesInOrder)
{
    QStringList names;
    for (const LocaleRecord& locale : AppLocalizationDelegate::supportedLocales())
        names.append(locale.toString());
    EXPECT_EQ(names.join(u' '), u"en fa ja ko ru vi zh_CN zh_TW");
    EXPECT_FALSE(AppLocalizationDelegate::shouldReload());
}

TEST(AppLocalizationDelegateTest, SupportIsByLanguageOnly)
{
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
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}, // exact
        {"zh", "zh_CN"}, {"zh_SG", "zh_CN"}, {"zh_Hans_SG", "zh_CN"}, {"zh_Hans_HK", "zh_CN"},
        {"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_Hant_TW", "zh_TW"}, {"zh_Hant_CN", "zh_TW"},
        {"ZH_hk", "zh_TW"}, {"en_US", "en"}, {"en_GB", "en"}, {"ja_JP", "ja"}, // language
        {"fa_IR", "fa"}, {"ko", "ko"}, {"ru_RU", "ru"}, {"vi_VN", "vi"}, {"de_DE", "en"},
        {"fr", "en"}, {"", "en"}, // English
    };
    for (const auto& [requested, resolved] : cases) {
        EXPECT_EQ(AppLocalizationDelegate::resolve(parse(requested)).toString(),
            QString::fromUtf8(resolved))
            << requested;
    }
    LocaleRecord chineseScriptOnly {QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt};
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
    };
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        const AppLocalizations& texts = AppLocalizationDelegate::load(parse(c.requested), runtime);
        EXPECT_EQ(runtime.currentLocale(), QString::fromUtf16(c.currentLocale)) << c.requested;
        EXPECT_EQ(texts.pleaseLoginFirst(), QString::fromUtf16(c.pleaseLoginFirst)) << c.requested;
    }
}

TEST(AppLocalizationDelegateTest, LoadsQtsOwnTranslationsBeside)
{
    bool found = false;
    for (const QString& folder : StandardDialogTranslations::searchFolders())
        found = found || QFileInfo::exists(folder + u"/qtbase_zh_CN.qm");
    if (!found)
        GTEST_SKIP() << "Qt's translations are not installed";

    CatalogueRuntime runtime;
    AppLocalizationDelegate::load(parse("zh_SG"), runtime);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"取消");
    AppLocalizationDelegate::load(parse("en_US"), runtime);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel");
}

} // namespace
} // namespace veskar
