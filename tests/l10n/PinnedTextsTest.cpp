#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"
#include "l10n/PluralRules.h"

#include <QFile>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veskar {
namespace {

// Texts that must read exactly so, by catalogue and key (spaces, marks and all).
TEST(PinnedTextsTest, CataloguesHoldThePinnedTextsExactly)
{
    QFile file(QStringLiteral(VESKAR_TEST_DATA_DIR "/l10n/pinned.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto pinned = nlohmann::json::parse(data.begin(), data.end());
    CatalogueRuntime runtime;
    for (const auto& [name, texts] : pinned.items()) {
        const MessageLookup* catalogue = runtime.findExact(QString::fromStdString(name));
        ASSERT_NE(catalogue, nullptr) << name;
        for (const auto& [key, text] : texts.items()) {
            const QString* message = catalogue->message(QString::fromStdString(key));
            ASSERT_NE(message, nullptr) << name << " " << key;
            EXPECT_EQ(message->toStdString(), text.get<std::string>()) << name << " " << key;
        }
    }
}

const AppLocalizations& loadIn(CatalogueRuntime& runtime, const char* locale)
{
    return runtime.load(LocaleRecord::fromString(QString::fromUtf8(locale)).value());
}

TEST(PinnedTextsTest, EnglishAccessorsPutArgumentsInPlace)
{
    CatalogueRuntime runtime;
    const AppLocalizations& texts = loadIn(runtime, "en_US");
    EXPECT_EQ(texts.discountPercentOff(15), u"15% off");
    EXPECT_EQ(texts.gatewayCheckingAvailabilityWithCount(2, 5), u"Checking availability... (2/5)");
    EXPECT_EQ(texts.subscriptionDownloadFailedHttp(403), u"Subscription download failed: HTTP 403");
    EXPECT_EQ(texts.trafficResetDate(QStringLiteral("12")), u"Traffic will reset in 12 days");
    EXPECT_EQ(texts.copyrightAllRightsReserved(2025), u"Copyright © 2025 All rights reserved.");
    EXPECT_EQ(texts.bootCannotConnectApiWithError(QVariant(42)), u"Unable to connect to the API: 42");
    EXPECT_EQ(texts.updateInfoProcessingFailedWithError(QStringLiteral("bad {n}")),
        u"Failed to process update info: bad {n}");
    // The payment dialog shows the button's name in quotes, with no backslash before them.
    EXPECT_EQ(texts.afterScanTapIHavePaid(), u"After scanning, please tap \"I have paid\"");
    EXPECT_EQ(texts.delete_(), u"Delete");
    EXPECT_EQ(texts.lookupKey(QStringLiteral("action_view")), u"Show/Hide");
    EXPECT_EQ(texts.lookupKey(QStringLiteral("dashboard")), u"Home");
}

TEST(PinnedTextsTest, ChineseAccessorsPutArgumentsInPlace)
{
    CatalogueRuntime runtime;
    const AppLocalizations& simplified = loadIn(runtime, "zh_CN");
    EXPECT_EQ(simplified.gatewayCheckingAvailabilityWithCount(2, 5), u"正在检查可用性... (2/5)");
    EXPECT_EQ(simplified.discountPercentOff(15), u"立减15%");
    EXPECT_EQ(simplified.trafficResetDate(QStringLiteral("7")), u"已用流量将在7日后重置");
    EXPECT_EQ(simplified.subscriptionDownloadFailedHttp(403), u"订阅下载失败：HTTP 403");
    EXPECT_EQ(simplified.bootCannotConnectApiWithError(QStringLiteral("timeout")), u"无法连接API接口：timeout");
    EXPECT_EQ(simplified.copyrightAllRightsReserved(2025), u"Copyright © 2025 All rights reserved.");
    EXPECT_EQ(simplified.thinkAgain(), u"取消支付");
    EXPECT_EQ(simplified.lookupKey(QStringLiteral("rule")), u"智能");
    EXPECT_EQ(simplified.lookupKey(QStringLiteral("plansDesc")), u"plansDesc");
    // The one key Chinese lacks reads English.
    EXPECT_EQ(simplified.twoInputPasswordNotMatch(), u"Two input passwords do not match");

    const AppLocalizations& traditional = loadIn(runtime, "zh_TW");
    EXPECT_EQ(traditional.gatewayCheckingAvailabilityWithCount(2, 5), u"正在檢查可用性... (2/5)");
    EXPECT_EQ(traditional.discountPercentOff(15), u"立減15%");
    EXPECT_EQ(traditional.thinkAgain(), u"取消訂單");
    EXPECT_EQ(traditional.importConfigFailedWithError(QStringLiteral("x")), u"匯入設定失敗：x");
    EXPECT_EQ(traditional.twoInputPasswordNotMatch(), u"Two input passwords do not match");
    EXPECT_EQ(traditional.zh_CN(), u"中文简体");
}

// A count takes the plural form its language gives it: Russian one, few and many by the last
// two digits, English one and other; a language without forms reads its one text.
TEST(PinnedTextsTest, ACountTakesThePluralFormOfItsLanguage)
{
    struct Case {
        const char* locale;
        qint64 days;
        const char16_t* shown;
        const char* category;
    };
    const Case cases[] = {
        {"ru", 1, u"Трафик сбросится через 1 день", "one"},
        {"ru", 2, u"Трафик сбросится через 2 дня", "few"},
        {"ru", 5, u"Трафик сбросится через 5 дней", "many"},
        {"ru", 11, u"Трафик сбросится через 11 дней", "many"},
        {"ru", 21, u"Трафик сбросится через 21 день", "one"},
        {"ru", 22, u"Трафик сбросится через 22 дня", "few"},
        {"ru", 25, u"Трафик сбросится через 25 дней", "many"},
        {"ru", 111, u"Трафик сбросится через 111 дней", "many"},
        {"en", 1, u"Traffic will reset in 1 day", "one"},
        {"en", 2, u"Traffic will reset in 2 days", "other"},
        {"ja", 1, u"トラフィックは1日後にリセットされます", "other"},
        {"fa", 2, u"ترافیک در 2 روز دیگر بازنشانی می\u200cشود", "other"},
    };
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.days));
        const AppLocalizations& texts = loadIn(runtime, c.locale);
        EXPECT_EQ(texts.trafficResetDate(QString::number(c.days)), QString::fromUtf16(c.shown));
        EXPECT_EQ(PluralRules::category(QString::fromUtf8(c.locale), c.days), QString::fromUtf8(c.category));
    }
}

// The days left before a subscription ends read as one text with the count inside: Russian
// takes one, few and many by the count's last two digits, English one and other, Persian keeps a
// space on either side of the number.
TEST(PinnedTextsTest, TheDaysLeftTakeThePluralFormOfTheLanguage)
{
    struct Case {
        const char* locale;
        qint64 days;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"ru", 1, u"Ещё 1 день"},
        {"ru", 2, u"Ещё 2 дня"},
        {"ru", 5, u"Ещё 5 дней"},
        {"ru", 11, u"Ещё 11 дней"},
        {"ru", 21, u"Ещё 21 день"},
        {"en", 1, u"Remaining 1 day, renew now"},
        {"en", 2, u"Remaining 2 days, renew now"},
        {"fa", 3, u"باقی\u200cمانده 3 روز، تمدید کنید"},
    };
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.days));
        EXPECT_EQ(loadIn(runtime, c.locale).remainingDays(c.days), QString::fromUtf16(c.shown));
    }
}

// Texts shown joined with others or beside figures read as words of their own: Persian keeps a
// space between words and the day count, names the sale once and calls the traffic rate a
// multiplier (not a zoom); Russian names the directions of traffic as nouns, not commands.
TEST(PinnedTextsTest, JoinedTextsReadAsWords)
{
    CatalogueRuntime runtime;
    const AppLocalizations& persian = loadIn(runtime, "fa");
    EXPECT_EQ(persian.remainingDaysPrefix() + QStringLiteral("1") + persian.remainingDaysSuffix(),
        u"باقی\u200cمانده 1 روز، تمدید کنید");
    const QString sale = persian.sale() + QStringLiteral(": ") + persian.discountPercentOff(50);
    EXPECT_EQ(sale.count(u"تخفیف"), 1) << sale.toStdString();
    EXPECT_EQ(persian.magnification(), u"ضریب");

    const AppLocalizations& russian = loadIn(runtime, "ru");
    EXPECT_EQ(russian.upload(), u"Отдача");
    EXPECT_EQ(russian.download(), u"Загрузка");
    EXPECT_EQ(russian.uploadFile(), u"Загрузить") << "the act of uploading a file, for the file chip";
}

// The further languages put numbers in ASCII digits wherever their sentence places them. The
// copyright line is English in all but Persian.
TEST(PinnedTextsTest, FurtherLanguagesPutArgumentsInPlace)
{
    const char16_t* const kEnglishCopyright = u"Copyright © 2031 All rights reserved.";
    struct Case {
        const char* locale;
        const char16_t* discount20;
        const char16_t* checking2Of5;
        const char16_t* resetIn3Days;
        const char16_t* copyright2031;
    };
    const Case cases[] = {
        {"fa", u"20% تخفیف", u"در حال بررسی دسترسی... (2/5)", u"ترافیک در 3 روز دیگر بازنشانی می\u200cشود",
            u"حق نشر © 2031. همه\u0654 حقوق محفوظ است."},
        {"ja", u"20%オフ", u"可用性を確認中... (2/5)", u"トラフィックは3日後にリセットされます", kEnglishCopyright},
        {"ko", u"20% 할인", u"가용성 확인 중... (2/5)", u"트래픽이 3일 후에 리셋됩니다", kEnglishCopyright},
        {"ru", u"Скидка 20%", u"Проверка доступности... (2/5)", u"Трафик сбросится через 3 дня", kEnglishCopyright},
        {"vi", u"Giảm 20%", u"Đang kiểm tra khả dụng... (2/5)", u"Lưu lượng sẽ được khôi phục sau 3 ngày",
            kEnglishCopyright},
    };
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.locale);
        SCOPED_TRACE(c.locale);
        const AppLocalizations& texts = loadIn(runtime, c.locale);
        EXPECT_EQ(texts.discountPercentOff(20), QString::fromUtf16(c.discount20));
        EXPECT_EQ(texts.gatewayCheckingAvailabilityWithCount(2, 5), QString::fromUtf16(c.checking2Of5));
        EXPECT_TRUE(texts.gatewayCheckingAvailabilityWithCount(2, 5).endsWith(u"(2/5)"));
        EXPECT_EQ(texts.trafficResetDate(QStringLiteral("3")), QString::fromUtf16(c.resetIn3Days));
        // The one key these languages lack reads English; a run-time key they lack reads itself.
        EXPECT_EQ(texts.twoInputPasswordNotMatch(), u"Two input passwords do not match");
        EXPECT_EQ(texts.lookupKey(QStringLiteral("plansDesc")), u"plansDesc");
        EXPECT_EQ(texts.copyrightAllRightsReserved(2031), QString::fromUtf16(c.copyright2031));
        EXPECT_EQ(runtime.findExact(name)->localeName(), name);
    }
}

TEST(PinnedTextsTest, PersianAndJapaneseAccessorsReadTheirCatalogues)
{
    CatalogueRuntime runtime;
    const AppLocalizations& persian = loadIn(runtime, "fa_IR");
    EXPECT_EQ(persian.lookupKey(QStringLiteral("action_tun")), u"کارت مجازی");
    EXPECT_EQ(persian.iHavePaid(), u"پرداخت کردم");
    // The Arabic spelling is the stored one; the same words in Persian letters are another text.
    EXPECT_EQ(persian.ticketTitle(), u"عنوان ت\u064a\u0643ت");
    EXPECT_NE(persian.ticketTitle(), u"عنوان تیکت");
    // A text with its zero-width non-joiner and the same text without it differ.
    EXPECT_EQ(persian.defaultText(), u"پیش\u200cفرض");
    EXPECT_NE(persian.defaultText(), u"پیشفرض");
    EXPECT_EQ(persian.subscriptionDownloadFailedHttp(403), u"دانلود اشتراک ناموفق بود: HTTP 403");

    const AppLocalizations& japanese = loadIn(runtime, "ja_JP");
    EXPECT_EQ(japanese.iHavePaid(), u"支払済");
    EXPECT_TRUE(japanese.afterScanTapIHavePaid().contains(u"「支払い済み」"));
    // The screens add ": " after these, so the error follows the full-width colon and then ": ".
    EXPECT_EQ(japanese.checkOrderStatusFailed() + u": " + u"timeout", u"注文状況確認失敗：: timeout");
    EXPECT_EQ(japanese.bootCannotConnectApiWithError(QVariant(504)), u"API に接続できません：504");
    EXPECT_EQ(japanese.lookupKey(QStringLiteral("dashboard")), u"ダッシュボード");
}

// A quotation mark in a text is shown as it is: no catalogue shows the backslash that escapes
// it in the source of another format.
TEST(PinnedTextsTest, NoTextShowsABackslashBeforeAQuote)
{
    CatalogueRuntime runtime;
    for (const char* locale : {"en", "fa", "ja", "ko", "ru", "vi", "zh_CN", "zh_TW"}) {
        const MessageLookup* catalogue = runtime.findExact(QString::fromUtf8(locale));
        ASSERT_NE(catalogue, nullptr) << locale;
        const QString* text = catalogue->message(QStringLiteral("afterScanTapIHavePaid"));
        ASSERT_NE(text, nullptr) << locale;
        EXPECT_FALSE(text->contains(u'\\')) << locale << " " << text->toStdString();
    }
}

// Keys whose Chinese texts are one and the same, kept as separate entries.
TEST(PinnedTextsTest, ChineseKeysThatShareATextReadEqual)
{
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"action_proxy", u"systemProxy"},
        {u"action_tun", u"tun"},
        {u"direct", u"gatewayContextDirect"},
        {u"domain", u"domainInput"},
        {u"emailInput", u"pleaseInputYourEmail"},
        {u"loadingFailed", u"lodingFailed"},
        {u"noInfo", u"noMessage"},
        {u"oneTime", u"oneTimePrice"},
        {u"profile", u"profiles"},
    };
    CatalogueRuntime runtime;
    for (const char16_t* name : {u"zh_CN", u"zh_TW"}) {
        const MessageLookup* catalogue = runtime.findExact(QString::fromUtf16(name));
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->keys().size(), 829);
        for (const auto& [first, second] : pairs) {
            const QString* a = catalogue->message(QString::fromUtf16(first));
            const QString* b = catalogue->message(QString::fromUtf16(second));
            ASSERT_TRUE(a && b);
            EXPECT_EQ(*a, *b) << QString::fromUtf16(first).toStdString();
        }
    }
}

TEST(PinnedTextsTest, BuildingOneChineseCatalogueBuildsNoOther)
{
    CatalogueRuntime runtime;
    EXPECT_EQ(loadIn(runtime, "zh_TW").stop(), u"暫停");
    EXPECT_TRUE(runtime.isBuilt(QStringLiteral("zh_TW")));
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("zh_CN")));
    EXPECT_FALSE(runtime.isBuilt(QStringLiteral("en")));
}

}  // namespace
}  // namespace veskar
