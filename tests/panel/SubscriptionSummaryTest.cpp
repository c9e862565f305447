/*
 * Checks how subscription data becomes the account summary: the masked email, days left, button,
 * reset line, expiry text and usage bar. A shared builder makes subscriptions relative to one
 * fixed moment, so the results do not depend on the day the tests run. The calendar tests instead
 * pass their own moment and expiry, because the time zone of that moment decides which dates are
 * counted. The tables sit on both sides of each limit, so moving a limit breaks a row.
 */
#include "panel/SubscriptionSummary.h"
#include "support/QtPrinting.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace veskar {
namespace {

constexpr qint64 hour = 3600;
constexpr qint64 day = 24 * hour;
// The 64-bit literal matters: 100 times this value does not fit in 32 bits.
constexpr qint64 gib = 1LL << 30;

const QDateTime& fixedNow()
{
    // Noon leaves 12 hours on either side within the same date, which the rows a few hours off a
    // whole day rely on.
    static const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    return now;
}

// `expiresIn` is in seconds from the fixed moment and may be negative; without a value the
// subscription has no expiry.
SubscribeInfo subscription(std::optional<qint64> expiresIn, qint64 used, qint64 total, bool plan = true)
{
    SubscribeInfo info;
    if (expiresIn) {
        info.expiredAt = fixedNow().toSecsSinceEpoch() + *expiresIn;
    }
    info.u = used / 4;
    // The download part takes the remainder, so both parts add up to `used` despite the integer
    // division: 71 splits into 17 and 54.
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
    // Has both a reset day and 90 % use, to show that without an expiry neither the reset line nor
    // the reset button appears.
    SubscribeInfo noExpiryWithReset = subscription(std::nullopt, 90 * gib, 100 * gib);
    noExpiryWithReset.resetDay = 12;
    // Ends on 16 March at 11:00, so it is six dates away although fewer than six full days remain.
    SubscribeInfo soonWithReset = subscription(5 * day + 23 * hour, 0, 100 * gib);
    soonWithReset.resetDay = 12;
    // A missing plan comes before everything else. Up to five days left the button shows the days;
    // at six it no longer does. Ten hours after expiry the count is 0 but the action is already
    // alreadyExpired. The reset package is offered from exactly 80 % use, not at 79.9 %, and a
    // total of zero never counts as used up.
    const Case cases[] = {
        {"no plan", subscription(30 * day, 0, 0, false), 30, A::buyPlan, false, "2026-04-09"},
        {"no expiry, no plan", subscription(std::nullopt, 0, 0, false), std::nullopt, A::buyPlan, false, "Infinite"},
        {"no expiry, 90 % used", noExpiryWithReset, std::nullopt, A::none, false, "Infinite"},
        {"ten hours after expiry, the same day", subscription(-10 * hour, 0, gib), 0, A::alreadyExpired, false,
            "Expired"},
        {"thirty hours after expiry", subscription(-30 * hour, 0, gib), -1, A::alreadyExpired, false, "Expired"},
        {"five days 23 hours left, six dates on", soonWithReset, 6, A::none, true, "2026-03-16"},
        {"four days 23 hours left", subscription(4 * day + 23 * hour, 0, gib), 5, A::remainingDays, false,
            "2026-03-15"},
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

// The days left are the dates between today and the expiry date on the user's calendar, not the
// hours left divided by 24: an expiry tomorrow is a day away however few hours remain, and a day
// that daylight saving shortens or lengthens still counts once.
TEST(SubscriptionSummaryTest, DaysLeftCountCalendarDatesInTheZoneOfNow)
{
    using A = SubscriptionAction;
    const QTimeZone utc = QTimeZone::utc();
    const QTimeZone tehran("Asia/Tehran");
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    // Qt takes these zones from the system's data; an invalid one would make the rows below fail
    // for a reason unrelated to the counting.
    ASSERT_TRUE(tehran.isValid() && berlin.isValid() && newYork.isValid()) << "the system's time-zone data is missing";
    struct Case {
        const char* name;
        QDateTime now;
        QDateTime expiry;
        qint64 days;
        A action;
        const char* expiryText;
    };
    const auto at = [](int month, int dayOfMonth, int hours, int minutes, const QTimeZone& zone) {
        return QDateTime(QDate(2026, month, dayOfMonth), QTime(hours, minutes), zone);
    };
    // At the expiry instant itself the subscription still counts as ending today; one minute later
    // it is expired, though the count is 0 in both rows. In New York the two shared instants are
    // 18:00 and 21:00 on 10 March, hence 0 days, while UTC has midnight between them. The long
    // Berlin day leaves over 48 hours, which division by 24 would call two days, but only one date
    // changes.
    const Case cases[] = {
        {"23 hours left, expiring tomorrow", at(3, 10, 12, 0, utc), at(3, 11, 11, 0, utc), 1, A::remainingDays,
            "2026-03-11"},
        {"24 hours less a minute, expiring tomorrow", at(3, 10, 12, 1, utc), at(3, 11, 12, 0, utc), 1, A::remainingDays,
            "2026-03-11"},
        {"two minutes across midnight", at(3, 10, 23, 59, utc), at(3, 11, 0, 1, utc), 1, A::remainingDays,
            "2026-03-11"},
        {"a minute before midnight, expiring at it", at(3, 10, 23, 59, utc), at(3, 11, 0, 0, utc), 1, A::remainingDays,
            "2026-03-11"},
        {"just after midnight, expiring tonight", at(3, 11, 0, 1, utc), at(3, 11, 23, 59, utc), 0, A::todayExpired,
            "2026-03-11"},
        {"at the expiry instant", at(3, 11, 9, 0, utc), at(3, 11, 9, 0, utc), 0, A::todayExpired, "2026-03-11"},
        {"a minute past the expiry, the same date", at(3, 11, 9, 1, utc), at(3, 11, 9, 0, utc), 0, A::alreadyExpired,
            "Expired"},
        {"47 hours left, the day after tomorrow", at(3, 10, 12, 0, utc), at(3, 12, 11, 0, utc), 2, A::remainingDays,
            "2026-03-12"},
        // The same two instants read on three calendars.
        {"late evening in UTC", at(3, 10, 22, 0, utc), at(3, 11, 1, 0, utc), 1, A::remainingDays, "2026-03-11"},
        {"the same instants in Tehran", at(3, 10, 22, 0, utc).toTimeZone(tehran),
            at(3, 11, 1, 0, utc).toTimeZone(tehran), 0, A::todayExpired, "2026-03-11"},
        {"the same instants in New York", at(3, 10, 22, 0, utc).toTimeZone(newYork),
            at(3, 11, 1, 0, utc).toTimeZone(newYork), 0, A::todayExpired, "2026-03-10"},
        // Daylight saving: a day of 23 hours and one of 25.
        {"noon to noon over the short day", at(3, 28, 12, 0, berlin), at(3, 29, 12, 0, berlin), 1, A::remainingDays,
            "2026-03-29"},
        {"over the long day, 48 and a half hours left", at(10, 24, 0, 30, berlin), at(10, 25, 23, 59, berlin), 1,
            A::remainingDays, "2026-10-25"},
        {"six dates on", at(3, 10, 0, 5, utc), at(3, 16, 0, 1, utc), 6, A::none, "2026-03-16"},
    };
    for (const Case& c : cases) {
        SubscribeInfo info = subscription(0, 0, gib);
        // Seconds since the epoch carry no zone, so the summary can learn the calendar only from
        // `c.now`. This also replaces the expiry set by the builder.
        info.expiredAt = c.expiry.toSecsSinceEpoch();
        const SubscriptionSummary s(info, c.now);
        EXPECT_EQ(s.daysLeft(), c.days) << c.name;
        EXPECT_EQ(s.action(), c.action) << c.name;
        EXPECT_EQ(s.expiryText(QStringLiteral("Infinite"), QStringLiteral("Expired")), QString::fromUtf8(c.expiryText))
            << c.name;
    }
}

TEST(SubscriptionSummaryTest, ExpiryIsAlarmingWhenSoonOrUnknown)
{
    // An unknown expiry is treated like a near one, so a missing date draws attention instead of
    // looking harmless.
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
    // The upper limits belong to the lower band: 0.7 is still primary and 0.9 still orange. Using
    // 300 of 100 is capped at a ratio of 1, and a total of zero gives 0 even when something was
    // used, so nothing is divided by zero.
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
        // The ratio comes from a floating-point division, so it is compared with a tiny tolerance
        // rather than bit for bit.
        EXPECT_DOUBLE_EQ(s.usageRatio(), c.ratio) << c.used << "/" << c.total;
        EXPECT_EQ(s.band(), c.band) << c.used << "/" << c.total;
    }
}

}  // namespace
}  // namespace veskar
