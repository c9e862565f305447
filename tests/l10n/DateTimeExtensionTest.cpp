#include "l10n/DateTimeExtension.h"
#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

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
    const Case cases[] = {
        {45, "Just"}, {59, "Just"}, {60, "1 Minutes Ago"}, {61 * 60, "1 Hours Ago"}, {23 * 3600 + 3599, "23 Hours Ago"},
        {24 * 3600, "1 Days Ago"}, {29 * 86400, "29 Days Ago"}, {59 * 86400, "1 Months Ago"},
        {364 * 86400, "12 Months Ago"}, {400 * 86400, "1 Years Ago"}, {800 * 86400, "2 Years Ago"},
        {-3600, "Just"},  // a time in the future
        {-400 * 86400, "Just"},  // far in the future
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeExtension::lastUpdateTimeDesc(now.addSecs(-c.secondsAgo), now, english()),
            QString::fromUtf8(c.text))
            << c.secondsAgo;
}

TEST(DateTimeExtension, ShowAndIsBeforeNow)
{
    const QDateTime t(QDate(2026, 1, 5), QTime(23, 59), Qt::UTC);
    EXPECT_EQ(DateTimeExtension::show(t), QStringLiteral("2026-01-05"));
    EXPECT_TRUE(DateTimeExtension::isBeforeNow(t, t.addSecs(1)));
    EXPECT_FALSE(DateTimeExtension::isBeforeNow(t, t));
}

}  // namespace
}  // namespace veskar
