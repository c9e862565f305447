/*
 * Checks that the panel's message functions give the text of the language loaded, with arguments
 * filled in. Each case names a locale, a function that fetches one message and the expected text.
 * The test loads the locale first and calls the function afterwards, and the teardown puts English
 * back.
 */
#include "panel/PanelTexts.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

// The panel client's messages (start-up lines, gateway and probe errors, refusals) read the
// catalogue of the language shown, with their arguments put in.
struct PanelTextCase {
    // Becomes the last part of the test's name through the generator at the end, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    LocaleRecord locale;
    // Held as a function and not as a finished text. The cases are built before a test body has
    // loaded its catalogue, so a text fetched at that time would not be in the case's language.
    std::function<QString()> text;
    QString expected;
};

const LocaleRecord kChinese{QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")};
const LocaleRecord kPersian{QStringLiteral("fa"), std::nullopt, std::nullopt};

class PanelTextsTest : public ::testing::TestWithParam<PanelTextCase> {
protected:
    // The loaded catalogue is shared by the whole process, so leaving Chinese or Persian in place
    // would change the messages that later tests read.
    void TearDown() override { AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt}); }
};

TEST_P(PanelTextsTest, ReadTheCatalogueOfTheLanguageShown)
{
    AppLocalizations::load(GetParam().locale);
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

// The cases cover messages without arguments, with one text, with a number and with two numbers,
// where 2 and 5 must come out as "2/5" in that order.
INSTANTIATE_TEST_SUITE_P(Languages, PanelTextsTest,
    ::testing::Values(PanelTextCase{"chineseStartUpLine", kChinese, [] { return texts::bootSyncingTime(); },
                          QStringLiteral("正在同步时间...")},
        PanelTextCase{"chineseRefusal", kChinese, [] { return texts::pleaseLoginFirst(); }, QStringLiteral("请先登录")},
        PanelTextCase{"chineseGatewayError", kChinese,
            [] { return texts::gatewayRequestFailedWithError(QStringLiteral("x")); },
            QStringLiteral("网关请求失败：x")},
        PanelTextCase{"chineseProbeCount", kChinese, [] { return texts::gatewayCheckingAvailabilityWithCount(2, 5); },
            QStringLiteral("正在检查可用性... (2/5)")},
        PanelTextCase{"persianStartUpLine", kPersian, [] { return texts::bootSyncingTime(); },
            QStringLiteral("در حال همگام‌سازی زمان...")},
        PanelTextCase{"persianApiError", kPersian,
            [] { return texts::bootCannotConnectApiWithError(QStringLiteral("refused")); },
            QStringLiteral("اتصال به API ممکن نیست: refused")},
        PanelTextCase{"persianDiscount", kPersian, [] { return texts::discountPercentOff(15); },
            QStringLiteral("15% تخفیف")}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace veskar
