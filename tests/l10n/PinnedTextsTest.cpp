#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"

#include <QFile>

#include "QStringPrinting.h"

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
    EXPECT_EQ(
        texts.bootCannotConnectApiWithError(QVariant(42)), u"Unable to connect to the API: 42");
    EXPECT_EQ(texts.updateInfoProcessingFailedWithError(QStringLiteral("bad {n}")),
        u"Failed to process update info: bad {n}");
    EXPECT_EQ(texts.afterScanTapIHavePaid(), u"After scanning, please tap \\\"I have paid\\\"");
    EXPECT_EQ(texts.delete_(), u"Delete");
    EXPECT_EQ(texts.lookupKey(QStringLiteral("action_view")), u"Show/Hide");
    EXPECT_EQ(texts.lookupKey(QStringLiteral("dashboard")), u"Home");
}

} // namespace
} // namespace veskar
