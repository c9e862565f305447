/*
 * Guards the wording of the Korean, Russian and Vietnamese catalogues. Tables of pinned texts and
 * a list of per-language rules feed tests that walk the catalogues key by key: exact wording,
 * texts left in English, punctuation, and hints that quote a button. These tests read the raw
 * messages, with placeholders such as {error} still in them. The last test goes through
 * AppLocalizations instead and checks the texts with their arguments filled in. A change to a
 * catalogue text may therefore need a matching change in a table here.
 */
#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"

#include <QRegularExpression>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veskar {
namespace {

// One catalogue key and the text it must hold. Both point to string literals, which live as long
// as the program, so the tables can be copied or viewed freely.
struct Pinned {
    const char* key;
    const char* text;
};

// Texts that must read exactly so: spaces at either end, marks, quotes and the letters
// themselves (the Russian "OK" texts are Cyrillic, not Latin).
const Pinned korean[] = {
    {"autoUpdateInterval", "업데이트 간격(분)"},
    {"iHavePaid", "결제 완료"},
    {"afterScanTapIHavePaid", "스캔 후 \"결제 완료\"를 눌러 주세요"},
    {"bootCannotConnectApiWithError", "API에 연결할 수 없습니다: {error}"},
    {"discountPercentOff", "{percent}% 할인"},
    {"fetchSubscriptionInfoFailedWithError", "구독 정보를 가져오지 못했습니다: {error}"},
    {"gatewayCheckingAvailabilityWithCount", "가용성 확인 중... ({n}/{total})"},
    {"gatewayRequestFailedWithError", "게이트웨이 요청 실패: {error}"},
    {"gatewayResponseInvalidWithError", "게이트웨이 응답 이상: {error}"},
    {"importConfigFailedWithError", "설정을 가져오지 못했습니다: {error}"},
    {"subscriptionDownloadFailedHttp", "구독 다운로드 실패: HTTP {status}"},
    {"trafficResetDate", "트래픽이 {days}일 후에 리셋됩니다"},
    {"updateInfoProcessingFailedWithError", "업데이트 정보를 처리하지 못했습니다: {error}"},
    {"rule", "스마트"},
    {"global", "글로벌"},
    {"direct", "직접"},
    {"action_start", "시작/중지"},
    {"action_view", "표시/숨김"},
    {"action_mode", "모드 전환"},
    {"action_proxy", "시스템 프록시"},
    {"action_tun", "가상 네트워크"},
    {"tun", "가상 네트워크"},
    {"routeMode_bypassPrivate", "프라이빗 주소 우회"},
    {"routeMode_config", "설정 사용"},
    {"dashboard", "대시보드"},
    {"profiles", "프로필"},
    {"requests", "요청"},
    {"connections", "연결"},
    {"resources", "자원"},
    {"logs", "로그"},
    {"plans", "플랜"},
    {"my", "내 계정"},
    {"requestsDesc", "최근 요청 보기"},
    {"connectionsDesc", "현재 연결 데이터 보기"},
    {"resourcesDesc", "외부 자원 정보"},
    {"logsDesc", "로그 기록"},
    {"defaultText", "기본"},
    {"createTime", "생성 시간:"},
    {"paidTime", "결제 시간:"},
    {"remainingDaysPrefix", "남은"},
    {"remainingDaysSuffix", "일, 지금 갱신"},
    {"years", "년"},
    {"months", "월"},
    {"days", "일"},
    {"hours", "시간"},
    {"minutes", "분"},
    {"ago", "전"},
    {"just", "방금"},
    {"seconds", "초"},
    {"checkOrderStatusFailed", "주문 상태 확인 실패:"},
    {"failedGetOrderInfo", "주문 정보 실패:"},
    {"failedGetPaymentMethod", "결제 수단 실패:"},
    {"openPaymentPageFailed", "결제 페이지 실패:"},
    {"HistoryDoc", "문서 기록"},
    {"unknownPlan", "플랜 없음"},
    {"disableNodeSubscriptionUpdate", "구독 업데이트 미지원"},
    {"systemProxyDesc", "시스템 프록시 설정"},
    {"desc", "VeskarCore 기반 개발"},
};

// Blanks at the end are part of the text: "Создан: " ends in one, while the Korean text for the
// same key stops at the colon. The two "OK" texts are written as escapes because their Cyrillic
// letters look just like Latin ones on screen. "TUN" is pinned here and also stands among the keys
// that keep their English text, so changing it touches both lists.
const Pinned russian[] = {
    {"more", "Ещё"},
    {"expired", "Истёк"},
    {"dark", "Тёмная"},
    {"canceled", "Отменен"},
    {"completed", "Завершен"},
    {"confirm", "\u041e\u041a"},  // О К
    {"confirmLogout", "\u041e\u043a"},  // О к
    {"changePlanConfirm", "Сменить план?"},
    {"buySuccess", "Куплено"},
    {"registerSuccess", "Успешно"},
    {"iHavePaid", "Я оплатил"},
    {"afterScanTapIHavePaid", "После сканирования нажмите «Я оплатил»"},
    {"copyEnvVar", "Копировать ENV"},
    {"bootCannotConnectApiWithError", "Не удаётся подключиться к API: {error}"},
    {"discountPercentOff", "Скидка {percent}%"},
    {"fetchSubscriptionInfoFailedWithError", "Не удалось получить информацию о подписке: {error}"},
    {"gatewayCheckingAvailabilityWithCount", "Проверка доступности... ({n}/{total})"},
    {"gatewayRequestFailedWithError", "Ошибка запроса к шлюзу: {error}"},
    {"gatewayResponseInvalidWithError", "Некорректный ответ шлюза: {error}"},
    {"importConfigFailedWithError", "Не удалось импортировать конфигурацию: {error}"},
    {"subscriptionDownloadFailedHttp", "Не удалось скачать подписку: HTTP {status}"},
    {"trafficResetDate", "Трафик сбросится через {days} дня"},
    {"updateInfoProcessingFailedWithError", "Не удалось обработать информацию об обновлении: {error}"},
    {"rule", "Правило"},
    {"global", "Глобально"},
    {"direct", "Прямо"},
    {"action_start", "Старт/Стоп"},
    {"action_view", "Показать/Скрыть"},
    {"action_mode", "Режим"},
    {"action_proxy", "Системный прокси"},
    {"action_tun", "TUN"},
    {"tun", "TUN"},
    {"routeMode_bypassPrivate", "Обход частных"},
    {"routeMode_config", "По конфигурации"},
    {"dashboard", "Панель"},
    {"profiles", "Профили"},
    {"requests", "Запросы"},
    {"connections", "Соединения"},
    {"resources", "Ресурсы"},
    {"logs", "Журнал"},
    {"plans", "Планы"},
    {"my", "Моё"},
    {"requestsDesc", "Просмотр запросов"},
    {"connectionsDesc", "Данные соединений"},
    {"resourcesDesc", "Внешние ресурсы"},
    {"logsDesc", "Записи"},
    {"defaultText", "По умолчанию"},
    {"createTime", "Создан: "},
    {"paidTime", "Оплачен: "},
    {"remainingDaysPrefix", "Ещё "},
    {"remainingDaysSuffix", " дн."},
    {"years", "лет"},
    {"months", "мес."},
    {"days", "дн."},
    {"hours", "час."},
    {"minutes", "мин."},
    {"ago", "назад"},
    {"just", "только что"},
    {"seconds", "сек."},
    {"checkOrderStatusFailed", "Ошибка проверки"},
    {"failedGetOrderInfo", "Ошибка заказа"},
    {"failedGetPaymentMethod", "Ошибка: "},
    {"openPaymentPageFailed", "Ошибка: "},
    {"HistoryDoc", "История документов"},
    {"unknownPlan", "Нет плана"},
    {"noFoundSubscription", "Конфиг не найден"},
    {"disableNodeSubscriptionUpdate", "Обновление недоступно"},
    {"systemProxyDesc", "Системный прокси"},
    {"desc", "На основе VeskarCore"},
    {"collectionMethod", "Способ оплаты"},
    {"loopback", "Петля"},
    {"myTicketsDesc", "Поддержка"},
};

// The blanks sit elsewhere than in Russian: remainingDaysPrefix starts with one here and ends with
// one there. The comparison is exact, so the accented letters in this table must be typed in
// composed form, the form the catalogue itself is held to further down.
const Pinned vietnamese[] = {
    {"iHavePaid", "Tôi đã thanh toán"},
    {"afterScanTapIHavePaid", "Sau khi quét, hãy nhấn \"Tôi đã thanh toán\""},
    {"subscriptionUpdateFailedFallback", "Cập nhật subscription thất bại"},
    {"gatewayAvailableEndpointConfirmed", "Đã xác nhận node khả dụng"},
    {"waitingCoreApplyTimeout", "Hết thời gian chờ core áp dụng cấu hình"},
    {"bootCannotConnectApiWithError", "Không thể kết nối API: {error}"},
    {"discountPercentOff", "Giảm {percent}%"},
    {"fetchSubscriptionInfoFailedWithError", "Không thể lấy thông tin đăng ký: {error}"},
    {"gatewayCheckingAvailabilityWithCount", "Đang kiểm tra khả dụng... ({n}/{total})"},
    {"gatewayRequestFailedWithError", "Yêu cầu cổng gateway thất bại: {error}"},
    {"gatewayResponseInvalidWithError", "Phản hồi gateway không hợp lệ: {error}"},
    {"importConfigFailedWithError", "Nhập cấu hình thất bại: {error}"},
    {"subscriptionDownloadFailedHttp", "Tải subscription thất bại: HTTP {status}"},
    {"trafficResetDate", "Lưu lượng sẽ được khôi phục sau {days} ngày"},
    {"updateInfoProcessingFailedWithError", "Không thể xử lý thông tin cập nhật: {error}"},
    {"rule", "Thông minh"},
    {"global", "Toàn cục"},
    {"direct", "Trực tiếp"},
    {"action_start", "Bắt đầu/Dừng"},
    {"action_view", "Hiển thị/Ẩn"},
    {"action_mode", "Chuyển chế độ"},
    {"action_proxy", "Proxy hệ thống"},
    {"action_tun", "Card mạng ảo"},
    {"tun", "Card mạng ảo"},
    {"routeMode_bypassPrivate", "Bỏ qua địa chỉ định tuyến riêng"},
    {"routeMode_config", "Sử dụng cấu hình"},
    {"dashboard", "Trang chủ"},
    {"profiles", "Cấu hình"},
    {"requests", "Yêu cầu"},
    {"connections", "Kết nối"},
    {"resources", "Tài nguyên"},
    {"logs", "Nhật ký"},
    {"plans", "Các gói"},
    {"my", "Của tôi"},
    {"requestsDesc", "Xem bản ghi yêu cầu gần đây"},
    {"connectionsDesc", "Xem dữ liệu kết nối hiện tại"},
    {"resourcesDesc", "Thông tin tài nguyên bên ngoài"},
    {"logsDesc", "Ghi chép nhật ký"},
    {"defaultText", "Mặc định"},
    {"createTime", "Thời gian tạo: "},
    {"paidTime", "Thời gian thanh toán: "},
    {"remainingDaysPrefix", " Còn"},
    {"remainingDaysSuffix", " ngày, gia hạn ngay"},
    {"years", "năm"},
    {"months", "tháng"},
    {"days", "ngày"},
    {"hours", "giờ"},
    {"minutes", "phút"},
    {"ago", "trước"},
    {"just", "Vừa xong"},
    {"seconds", "giây"},
    {"checkOrderStatusFailed", "Kiểm tra trạng thái đơn hàng thất bại: "},
    {"failedGetOrderInfo", "Lấy thông tin đơn hàng thất bại: "},
    {"failedGetPaymentMethod", "Lấy phương thức thanh toán thất bại: "},
    {"openPaymentPageFailed", "Không thể mở trang thanh toán: "},
    {"HistoryDoc", "Lịch sử tài liệu"},
    {"unknownPlan", "Chưa mua gói"},
    {"noFoundSubscription", "Không tìm thấy cấu hình hiện tại"},
    {"disableNodeSubscriptionUpdate", "Cấu hình hiện tại không hỗ trợ cập nhật đăng ký"},
    {"systemProxyDesc", "Thiết lập proxy hệ thống"},
    {"desc", "Phát triển dựa trên lõi VeskarCore."},
    {"officialWebsite", "Trang chính"},
    {"renewSubscription", "Cập nhật đăng ký"},
    {"retrievePassword", "Quên mật khẩu"},
    {"myTickets", "Yêu cầu hỗ trợ"},
};

// Per language: the keys that keep their English text, and the punctuation outside ASCII that
// its texts may use.
struct Language {
    // The catalogue's name as findExact() takes it, also used to label failures.
    const char* name;
    // A view that owns nothing; it stays valid because the pinned tables are globals.
    std::span<const Pinned> pinned;
    // May be written in any order, since the test sorts a copy before it compares.
    QStringList keptEnglish;
    // A set of single characters, not a sequence: "…«»" permits three marks, wherever they stand
    // in a text.
    QString wideMarks;
};

// Keeps the names in the order given and drops no duplicates; the tests that need sorted keys sort
// the result themselves.
QStringList keys(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// The language names and the copyright line read the same in every catalogue.
bool sharedByEveryCatalogue(const QString& key)
{
    // Built once, as the lookup runs for many keys in each catalogue.
    static const QStringList shared =
        keys({"en", "fa", "ja", "ko", "ru", "vi", "zh_CN", "zh_TW", "copyrightAllRightsReserved"});
    return shared.contains(key);
}

// One row per language under test; a language added here is picked up by the tests that loop over
// this list. The table turns into a span that carries its own length, so a new pinned text needs
// no count changed. The list is built anew on each call, and the loops keep it alive while they
// run.
std::vector<Language> languages()
{
    return {
        {"ko", korean, keys({"dns", "geosite", "hosts", "ipv6", "url", "userAgent", "vpn"}), QStringLiteral("…")},
        {"ru", russian,
            keys({"action_tun", "tun", "dns", "email", "geoip", "geosite", "hosts", "ipv6", "regExp", "url",
                "userAgent", "vpn"}),
            QStringLiteral("…«»")},
        {"vi", vietnamese,
            keys({"dns", "email", "fallback", "geoip", "geosite", "hosts", "ipv6", "tab", "url", "userAgent", "vpn"}),
            QStringLiteral("…")},
    };
}

// Throws when the name has no catalogue, because a gtest ASSERT can stand only in a function that
// returns nothing, and this one returns a reference. The exception ends the test with the missing
// name in its message. Callers keep the runtime alive for as long as they read from the result.
const MessageLookup& catalogue(CatalogueRuntime& runtime, const char* name)
{
    const MessageLookup* found = runtime.findExact(QString::fromUtf8(name));
    if (!found)
        throw std::runtime_error(std::string("no catalogue ") + name);
    return *found;
}

TEST(KoreanRussianVietnameseTextsTest, CataloguesHoldThePinnedTextsExactly)
{
    CatalogueRuntime runtime;
    for (const Language& language : languages()) {
        const MessageLookup& texts = catalogue(runtime, language.name);
        for (const Pinned& pinned : language.pinned) {
            // This is the raw text, so a pinned "{percent}% 할인" is compared with its placeholder
            // still in place.
            const QString* message = texts.message(QString::fromUtf8(pinned.key));
            // Stops the test here, since the next line reads through the pointer.
            ASSERT_NE(message, nullptr) << language.name << " " << pinned.key;
            EXPECT_EQ(message->toStdString(), std::string(pinned.text)) << language.name << " " << pinned.key;
        }
    }
}

// Exactly the listed keys (besides the shared ones) read as in English; any other text equal
// to English is one nobody translated.
TEST(KoreanRussianVietnameseTextsTest, OnlyTheListedKeysKeepTheirEnglishText)
{
    CatalogueRuntime runtime;
    const MessageLookup& english = catalogue(runtime, "en");
    for (const Language& language : languages()) {
        const MessageLookup& texts = catalogue(runtime, language.name);
        QStringList same;
        for (const QString& key : texts.keys()) {
            const QString* englishText = english.message(key);
            // A key that English lacks gives a null pointer and is passed over. The language's own
            // message needs no such check, because the key came from its own list of keys.
            if (englishText && *englishText == *texts.message(key) && !sharedByEveryCatalogue(key))
                same.append(key);
        }
        // The keys found keep the order of keys(), while the expected ones are sorted, so the two
        // match only if the catalogue gives these keys in sorted order. For Russian, "tun" is
        // written second in the list above but moves behind "regExp" here. Sorting is by character
        // code, with capitals before small letters.
        QStringList expected = language.keptEnglish;
        expected.sort();
        EXPECT_EQ(same, expected) << language.name;
    }
}

TEST(KoreanRussianVietnameseTextsTest, PunctuationFollowsEachLanguagesConventions)
{
    const QString syncingHint = QStringLiteral("subscriptionUpdateSyncingHint");
    CatalogueRuntime runtime;
    for (const Language& language : languages()) {
        const MessageLookup& texts = catalogue(runtime, language.name);
        for (const QString& key : texts.keys()) {
            // Shared texts do not belong to one language, so its rules on marks are not applied to
            // them.
            if (sharedByEveryCatalogue(key))
                continue;
            const QString& text = *texts.message(key);
            const std::string where = std::string(language.name) + " " + key.toStdString();
            // Work in progress reads "..."; the one syncing hint alone ends in a single "…".
            EXPECT_EQ(text.contains(u'…'), key == syncingHint) << where;
            for (QChar c : text) {
                // ASCII marks and letters of any script pass; what is left is punctuation and
                // symbols beyond ASCII. A curly quote in a Korean text, for example, fails here,
                // because the Korean row lists nothing but "…".
                if (c.unicode() > 127 && (c.isPunct() || c.isSymbol())) {
                    EXPECT_TRUE(language.wideMarks.contains(c)) << where;
                }
            }
            // Wrapped in a string_view so that the characters are compared; == on two plain
            // pointers would compare addresses.
            if (std::string_view(language.name) == "ru") {
                // The straight quote is ASCII, so the check on wide marks above lets it through
                // and Russian needs this one besides.
                EXPECT_FALSE(text.contains(u'"')) << where;  // quotes are guillemets
            }
        }
        // The loop has shown that the hint contains the mark; this adds that it stands at the very
        // end. The key must exist in each catalogue, as the pointer is read without a check.
        EXPECT_TRUE(texts.message(syncingHint)->endsWith(u'…')) << language.name;
    }
}

// The scan hint and the payment reminder name the paid button in the words it shows.
TEST(KoreanRussianVietnameseTextsTest, HintsQuoteThePaidButtonAsItReads)
{
    struct Case {
        const char* language;
        const char* key;
        const char16_t* open;
        const char16_t* close;
        // False for Korean, where words follow the quoted button: the scan hint goes on with "를 눌러
        // 주세요". In the other two languages the quote closes the sentence with no full stop after
        // it.
        bool atEnd;
    };
    const Case cases[] = {
        {"ko", "afterScanTapIHavePaid", u"\"", u"\"", false},
        {"ko", "paymentConfirmDescription", u"\"", u"\"", false},
        {"ru", "afterScanTapIHavePaid", u"«", u"»", true},
        {"ru", "paymentConfirmDescription", u"«", u"»", true},
        {"vi", "afterScanTapIHavePaid", u"\"", u"\"", true},
        {"vi", "paymentConfirmDescription", u"\"", u"\"", true},
    };
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        const MessageLookup& texts = catalogue(runtime, c.language);
        // Built from the catalogue's own button text and not from a copy in the table, so
        // rewording the button without its hints fails here. For Russian it gives «Я оплатил», for
        // Vietnamese "Tôi đã thanh toán" in straight quotes.
        const QString quoted =
            QString::fromUtf16(c.open) + *texts.message(QStringLiteral("iHavePaid")) + QString::fromUtf16(c.close);
        const QString& text = *texts.message(QString::fromUtf8(c.key));
        EXPECT_TRUE(c.atEnd ? text.endsWith(quoted) : text.contains(quoted))
            << c.language << " " << c.key << ": " << text.toStdString();
    }
}

TEST(KoreanRussianVietnameseTextsTest, VietnameseIsComposedAndKeepsItsEnglishWordsWhereListed)
{
    CatalogueRuntime runtime;
    const MessageLookup& texts = catalogue(runtime, "vi");
    for (const QString& key : texts.keys()) {
        const QString& text = *texts.message(key);
        // Form C joins a letter and its accents into one code point where one exists. A text with
        // separate accents looks the same on screen but differs in comparison and search, so a
        // catalogue text must already equal its normalized form.
        EXPECT_EQ(text, text.normalized(QString::NormalizationForm_C)) << key.toStdString();
    }

    // English words used in some texts only; the rest say "đăng ký" and "lõi".
    struct Case {
        const char* word;
        QStringList keys;
    };
    // The lists are complete in both directions: a listed key without the word fails, and so does
    // an unlisted key that has it. A rewording that adds or drops one of these words must change
    // the list too.
    const Case cases[] = {
        {"subscription",
            keys({"subscriptionAccessDenied", "subscriptionContentEmpty", "subscriptionDownloadFailedHttp",
                "subscriptionUpdateFailedFallback", "subscriptionUpdateFetchingSubscription"})},
        {"gateway", keys({"gatewayRequestFailedWithError", "gatewayResponseInvalidWithError"})},
        {"core", keys({"waitingCoreApplyTimeout"})},
        {"reset", keys({"trafficExhausted"})},
        {"admin", keys({"adminAutoLaunch"})},
        {"clipboard", keys({"clipboardExport", "clipboardImport", "copyInviteCodeSuccess", "copyTradeNo"})},
    };
    for (const Case& c : cases) {
        // The Unicode option makes accented letters count as parts of a word; without it \b knows
        // ASCII letters alone and would see a word's edge next to a letter such as "đ". Case
        // counts as well, so the "Core" in the pinned "VeskarCore" is no match for "core". The
        // words go into the pattern unescaped, so they must hold no special characters.
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QString::fromUtf8(c.word)),
            QRegularExpression::UseUnicodePropertiesOption);
        QStringList found;
        for (const QString& key : texts.keys()) {
            if (texts.message(key)->contains(word))
                found.append(key);
        }
        // A copy, since the case is const. As above, the keys found are not sorted, so the
        // catalogue's own order has to agree.
        QStringList expected = c.keys;
        expected.sort();
        EXPECT_EQ(found, expected) << c.word;
    }
}

TEST(KoreanRussianVietnameseTextsTest, ArgumentsGoInPlaceInLatinDigits)
{
    using Text = std::function<QString(const AppLocalizations&)>;
    // The getters differ in the number and type of their arguments. Wrapping each call in the same
    // function type lets one table hold them beside the expected text.
    const Text discount = [](const AppLocalizations& t) {
        return t.discountPercentOff(20);
    };
    // The number of days goes in as text, unlike the counts and the status code in the calls
    // around it.
    const Text resetIn = [](const AppLocalizations& t) {
        return t.trafficResetDate(QStringLiteral("3"));
    };
    // Two different numbers, so that swapped arguments would show as (5/2).
    const Text checking = [](const AppLocalizations& t) {
        return t.gatewayCheckingAvailabilityWithCount(2, 5);
    };
    const Text download = [](const AppLocalizations& t) {
        return t.subscriptionDownloadFailedHttp(403);
    };
    const Text gateway = [](const AppLocalizations& t) {
        return t.gatewayRequestFailedWithError(QStringLiteral("timeout"));
    };
    struct Case {
        const char* locale;
        Text text;
        const char* expected;
    };
    // The same five calls for three languages. The place of an argument moves with the language:
    // 20 opens the Korean "20% 할인" but comes after the word in "Скидка 20%" and "Giảm 20%".
    const Case cases[] = {
        {"ko", discount, "20% 할인"},
        {"ko", resetIn, "트래픽이 3일 후에 리셋됩니다"},
        {"ko", checking, "가용성 확인 중... (2/5)"},
        {"ko", download, "구독 다운로드 실패: HTTP 403"},
        {"ko", gateway, "게이트웨이 요청 실패: timeout"},
        {"ru", discount, "Скидка 20%"},
        {"ru", resetIn, "Трафик сбросится через 3 дня"},
        {"ru", checking, "Проверка доступности... (2/5)"},
        {"ru", download, "Не удалось скачать подписку: HTTP 403"},
        {"ru", gateway, "Ошибка запроса к шлюзу: timeout"},
        {"vi", discount, "Giảm 20%"},
        {"vi", resetIn, "Lưu lượng sẽ được khôi phục sau 3 ngày"},
        {"vi", checking, "Đang kiểm tra khả dụng... (2/5)"},
        {"vi", download, "Tải subscription thất bại: HTTP 403"},
        {"vi", gateway, "Yêu cầu cổng gateway thất bại: timeout"},
    };
    CatalogueRuntime runtime;
    for (const Case& c : cases) {
        // One runtime serves the whole table and changes language as it goes, so this also checks
        // that a later load replaces the earlier texts. The texts are read right after their own
        // load, before the next one.
        const AppLocalizations& texts = runtime.load(LocaleRecord::fromString(QString::fromUtf8(c.locale)).value());
        EXPECT_EQ(c.text(texts).toStdString(), std::string(c.expected)) << c.locale;
    }
}

}  // namespace
}  // namespace veskar
