#include "panel/SubscriptionSummary.h"
#include "support/QtPrinting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace veskar {
namespace {

constexpr qint64 hour = 3600;
constexpr qint64 day = 24 * hour;
constexpr qint64 gib = 1LL << 30;

const QDateTime& fixedNow()
{
    static const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    return now;
}

SubscribeInfo subscription(std::optional<qint64> expiresIn, qint64 used, qint64 total, bool plan = true)
{
    SubscribeInfo info;
    if (expiresIn) {
        info.expiredAt = fixedNow().toSecsSinceEpoch() + *expiresIn;
    }
    info.u = used / 4;
    info.d = used - used / 4;
    info.transferEnable = total;
    if (plan) {
        info.planId = 3;
        info.plan.id = 3;
        info.plan.name = QStringLiteral("Pro");
    }
    return info;
}

TEST(SubscriptionSummaryTest, MasksTheEmail)
{
    const std::pair<const char*, const char*> cases[] = {
        {"alice@mail.com", "a****l.com"},
        {"alice@mx.mail.example", "a****x.mail.example"},
        {"alice@localhost", "a****"},
        {"@mail.com", "****l.com"},
        {"alice.example.com", "alice.example.com"},
        {"a@b@c.com", "a@b@c.com"},
        {"", ""},
        {"bob@.com", "b****.com"},
    };
    for (const auto& [email, masked] : cases) {
        EXPECT_EQ(SubscriptionSummary::maskEmail(QString::fromUtf8(email)), QString::fromUtf8(masked)) << email;
    }
}

TEST(SubscriptionSummaryTest, ButtonAndDaysAtAFixedNow)
{
    using A = SubscriptionAction;
    struct Case {
        const char* name;
        SubscribeInfo info;
        std::optional<qint64> days;
        A action;
        bool resetLine;
        const char* expiry;
    };
    SubscribeInfo withReset = subscription(30 * day, 10 * gib, 100 * gib);
    withReset.resetDay = 12;
    SubscribeInfo noExpiryWithReset = subscription(std::nullopt, 90 * gib, 100 * gib);
    noExpiryWithReset.resetDay = 12;
    SubscribeInfo soonWithReset = subscription(5 * day + 23 * hour, 0, 100 * gib);
    soonWithReset.resetDay = 12;
    const Case cases[] = {
        {"no plan", subscription(30 * day, 0, 0, false), 30, A::buyPlan, false, "2026-04-09"},
        {"no expiry, no plan", subscription(std::nullopt, 0, 0, false), std::nullopt, A::buyPlan, false, "Infinite"},
        {"no expiry, 90 % used", noExpiryWithReset, std::nullopt, A::none, false, "Infinite"},
        {"ten hours after expiry", subscription(-10 * hour, 0, gib), 0, A::todayExpired, false, "Expired"},
        {"thirty hours after expiry", subscription(-30 * hour, 0, gib), -1, A::alreadyExpired, false, "Expired"},
        {"five days 23 hours left", soonWithReset, 5, A::remainingDays, false, "2026-03-16"},
        {"one day left", subscription(day + hour, 0, gib), 1, A::remainingDays, false, "2026-03-11"},
        {"six days left", subscription(6 * day, 0, gib), 6, A::none, false, "2026-03-16"},
        {"reset line", withReset, 30, A::none, true, "2026-04-09"},
        {"exactly 80 %", subscription(30 * day, 80 * gib, 100 * gib), 30, A::buyResetPackage, false, "2026-04-09"},
        {"79.9 %", subscription(30 * day, 799 * gib / 10, 100 * gib), 30, A::none, false, "2026-04-09"},
        {"nothing allowed", subscription(30 * day, 5 * gib, 0), 30, A::none, false, "2026-04-09"},
    };
    for (const Case& c : cases) {
        const SubscriptionSummary s(c.info, fixedNow());
        EXPECT_EQ(s.daysLeft(), c.days) << c.name;
        EXPECT_EQ(s.action(), c.action) << c.name;
        EXPECT_EQ(s.showResetLine(), c.resetLine) << c.name;
        EXPECT_EQ(s.expiryText(QStringLiteral("Infinite"), QStringLiteral("Expired")), QString::fromUtf8(c.expiry))
            << c.name;
    }
}

TEST(SubscriptionSummaryTest, ExpiryIsAlarmingWhenSoonOrUnknown)
{
    EXPECT_TRUE(SubscriptionSummary(subscription(std::nullopt, 0, gib), fixedNow()).expiryAlarming());
    EXPECT_TRUE(SubscriptionSummary(subscription(2 * day, 0, gib), fixedNow()).expiryAlarming());
    EXPECT_FALSE(SubscriptionSummary(subscription(20 * day, 0, gib), fixedNow()).expiryAlarming());
}

TEST(SubscriptionSummaryTest, BarBands)
{
    struct Case {
        qint64 used;
        qint64 total;
        double ratio;
        UsageBand band;
    };
    const Case cases[] = {
        {0, 0, 0, UsageBand::primary},
        {5 * gib, 0, 0, UsageBand::primary},
        {70, 100, 0.7, UsageBand::primary},
        {71, 100, 0.71, UsageBand::orange},
        {90, 100, 0.9, UsageBand::orange},
        {91, 100, 0.91, UsageBand::error},
        {300, 100, 1, UsageBand::error},
    };
    for (const Case& c : cases) {
        const SubscriptionSummary s(subscription(30 * day, c.used, c.total), fixedNow());
        EXPECT_DOUBLE_EQ(s.usageRatio(), c.ratio) << c.used << "/" << c.total;
        EXPECT_EQ(s.band(), c.band) << c.used << "/" << c.total;
    }
}

}  // namespace
}  // namespace veskar
