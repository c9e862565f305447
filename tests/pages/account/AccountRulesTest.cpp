/*
 * Pins down the account rules as plain value checks, without building a widget. Where a rule has
 * several cases, the test walks a table whose rows hold the inputs and the whole expected result;
 * the row's name is printed on a mismatch, and the remaining rows still run. Records come from two
 * small builders, and the current time is handed in as a fixed instant, so expiry results do not
 * depend on the machine's clock or zone. The last tests push values to the ends of the 64-bit
 * range and step a stateful tap guard through a series of times.
 */
#include "pages/account/AccountRules.h"
#include "model/DisplayFormat.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace veskar {
namespace {

using namespace AccountRules;

// Being 64 bits wide, it keeps products such as 100 * kGiB exact; they would not fit a 32-bit int.
constexpr qint64 kGiB = 1LL << 30;
// 2025-03-07 12:00:00 UTC
constexpr qint64 kNow = 1741348800;

// The explicit UTC zone matters as much as the instant: expiry takes the zone for its date text
// from this value, so a local-time result would make the expected dates vary between machines.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// Builds a record that has a plan. All use goes into u, while d stays as empty() left it, so a
// test of the sum must set d itself. An expiry of std::nullopt means the plan never ends and is a
// different case from 0, which counts as expired.
SubscribeInfo plan(std::optional<qint64> expiredAt, qint64 used = 0, qint64 allowance = kGiB)
{
    SubscribeInfo info = SubscribeInfo::empty();
    info.plan.id = 3;
    info.plan.name = QStringLiteral("Pro");
    info.expiredAt = expiredAt;
    info.u = used;
    info.transferEnable = allowance;
    return info;
}

// Leaves the plan as empty() made it, which the rules read as having no plan. The expiry can still
// be set, because a past one changes the alarm flags even without a plan.
SubscribeInfo noPlan(std::optional<qint64> expiredAt)
{
    SubscribeInfo info = SubscribeInfo::empty();
    info.expiredAt = expiredAt;
    return info;
}

TEST(AccountRulesTest, ExpiryTextAndItsTwoColourRulesAtAFixedNow)
{
    using K = ExpiryKind;
    struct Case {
        const char* name;
        std::optional<SubscribeInfo> info;
        // The two flags at the end of each row are pillAlarming and then detailAlarming; the row
        // names call the second one "the line".
        ExpiryView view;
    };
    // The flags follow different rules. The line is calm only when a plan has an expiry that is
    // not yet past, while the pill alarms only for a past expiry other than 0. The boundary is
    // strict: an expiry equal to kNow still shows its date, and kNow - 1 is expired.
    const QList<Case> cases{
        {"no record: buy a plan, the line alarms", std::nullopt, {K::buyPlan, {}, false, true}},
        {"no plan: buy a plan, the line alarms", noPlan(kNow + 86400), {K::buyPlan, {}, false, true}},
        {"no plan, long expired: the pill alarms too", noPlan(kNow - 86400), {K::buyPlan, {}, true, true}},
        {"no expiry: infinite, only the line alarms", plan(std::nullopt), {K::infinite, {}, false, true}},
        {"a day ahead: the date, nothing alarms", plan(kNow + 86400),
            {K::date, QStringLiteral("2025-03-08"), false, false}},
        {"this very second: not yet past", plan(kNow), {K::date, QStringLiteral("2025-03-07"), false, false}},
        {"a second back: expired, both alarm", plan(kNow - 1), {K::expired, {}, true, true}},
        {"expiry 0: expired, the pill stays plain", plan(0), {K::expired, {}, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expiry(c.info, at(kNow)), c.view) << c.name;
    }
}

TEST(AccountRulesTest, ExpiryDateIsTheLocalDayOfTheGivenZone)
{
    // The same instant as at(kNow), differing only in its zone. The plan ends at 20:00 UTC, which
    // is 04:00 on the 8th here, so a date taken in UTC would give the 7th and fail.
    const QDateTime east8 = QDateTime::fromSecsSinceEpoch(kNow, QTimeZone(8 * 3600));
    // 2025-03-07 20:00 UTC is already the 8th eight hours ahead.
    EXPECT_EQ(expiry(plan(kNow + 8 * 3600), east8).date, QStringLiteral("2025-03-08"));
}

TEST(AccountRulesTest, RenewalLeadsToThePlansOrThePlanDetail)
{
    struct Case {
        const char* name;
        std::optional<SubscribeInfo> info;
        Renewal renewal;
    };
    // The boundary lies one second away from that of expiry. A plan ending exactly at kNow still
    // shows its date there, yet already leads to the plan detail here; renewal is withheld from
    // kNow + 1 onwards.
    const QList<Case> cases{
        {"no record", std::nullopt, Renewal::plans},
        {"no plan", noPlan(kNow + 86400), Renewal::plans},
        {"no expiry", plan(std::nullopt), Renewal::planDetail},
        {"expiring now", plan(kNow), Renewal::planDetail},
        {"expired", plan(kNow - 10), Renewal::planDetail},
        {"running", plan(kNow + 1), Renewal::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renewal(c.info, at(kNow)), c.renewal) << c.name;
    }
}

TEST(AccountRulesTest, TrafficBarColourFollowsTheShareUsed)
{
    struct Case {
        const char* name;
        qint64 used;
        qint64 allowance;
        const char* usedText;
        const char* totalText;
        double ratio;
        UsageBand band;
    };
    // The ratio is use divided by allowance, capped at 1: 3 of 2 GiB would be 1.5 and reads 1.0. A
    // band begins strictly above its limit, so 0.7 stays primary and 0.71 turns orange. With an
    // allowance of 0 there is nothing to divide by, and the ratio is 0 although 5 GiB were used.
    const QList<Case> cases{
        {"0.7 exactly: primary", 7 * kGiB, 10 * kGiB, "7.00 GB", "10.00 GB", 0.7, UsageBand::primary},
        {"just above 0.7: orange", 71 * kGiB, 100 * kGiB, "71.00 GB", "100.00 GB", 0.71, UsageBand::orange},
        {"0.9 exactly: orange", 9 * kGiB, 10 * kGiB, "9.00 GB", "10.00 GB", 0.9, UsageBand::orange},
        {"just above 0.9: error", 91 * kGiB, 100 * kGiB, "91.00 GB", "100.00 GB", 0.91, UsageBand::error},
        {"over the allowance: full, error", 3 * kGiB, 2 * kGiB, "3.00 GB", "2.00 GB", 1.0, UsageBand::error},
        {"no allowance: empty", 5 * kGiB, 0, "5.00 GB", "0.00 GB", 0.0, UsageBand::primary},
    };
    for (const Case& c : cases) {
        const TrafficView view = traffic(plan(kNow, c.used, c.allowance));
        EXPECT_EQ(view.used, QString::fromLatin1(c.usedText)) << c.name;
        EXPECT_EQ(view.total, QString::fromLatin1(c.totalText)) << c.name;
        EXPECT_DOUBLE_EQ(view.ratio, c.ratio) << c.name;
        EXPECT_EQ(view.band, c.band) << c.name;
    }
}

TEST(AccountRulesTest, SupportEntriesFollowTheRemoteConfiguration)
{
    using E = AccountEntry;
    // Names every entry the rows below expect, so with this set nothing is held back and the
    // configuration alone decides. A QSet has no order, so the order of the resulting list has to
    // come from supportEntries.
    const QSet<E> all{E::orders, E::trafficDetail, E::tickets, E::customerService, E::officialWebsite, E::joinGroup,
        E::inviteCodes, E::giftCard, E::tools};
    // Starts from a default RemoteConfig and applies one change, so a row states just what differs
    // from the defaults. The parameter is auto because each lambda passed in has its own type.
    const auto config = [](auto change) {
        RemoteConfig c;
        change(c);
        return std::optional<RemoteConfig>(c);
    };
    struct Case {
        const char* name;
        std::optional<RemoteConfig> config;
        QSet<E> built;
        QList<E> entries;
    };
    // Entries are compared as lists, so their order counts too: an optional entry takes its fixed
    // place among orders, invite codes and tools instead of being appended. The switches are read
    // differently: trafficDetails is on at 5 as well as at 1, whereas exchange gives the gift card
    // at 1 but not at 2.
    const QList<Case> cases{
        {"loading or failed: the fixed entries", std::nullopt, all, {E::orders, E::inviteCodes, E::tools}},
        {"all switches off", config([](RemoteConfig&) {}), all, {E::orders, E::inviteCodes, E::tools}},
        {"traffic detail 5 counts as on", config([](RemoteConfig& c) { c.trafficDetails = 5; }), all,
            {E::orders, E::trafficDetail, E::inviteCodes, E::tools}},
        {"tickets", config([](RemoteConfig& c) { c.onlineTicket = 1; }), all,
            {E::orders, E::tickets, E::inviteCodes, E::tools}},
        {"crisp alone gives the chat", config([](RemoteConfig& c) { c.crisp = QStringLiteral("id"); }), all,
            {E::orders, E::customerService, E::inviteCodes, E::tools}},
        {"chatra alone gives the chat", config([](RemoteConfig& c) { c.chatra = QStringLiteral("id"); }), all,
            {E::orders, E::customerService, E::inviteCodes, E::tools}},
        {"website and group", config([](RemoteConfig& c) {
             c.hostSource = QStringLiteral("https://example.org");
             c.customer = QStringLiteral("https://example.org/g");
         }),
            all, {E::orders, E::officialWebsite, E::joinGroup, E::inviteCodes, E::tools}},
        {"exchange 1 gives the gift card", config([](RemoteConfig& c) { c.exchange = 1; }), all,
            {E::orders, E::inviteCodes, E::giftCard, E::tools}},
        {"exchange 2 gives none", config([](RemoteConfig& c) { c.exchange = 2; }), all,
            {E::orders, E::inviteCodes, E::tools}},
        {"screens not built are left out", config([](RemoteConfig& c) {
             // Tickets and chat are switched on here but absent from the built set, so they drop
             // out. Orders drops out as well, which shows that the filter also covers entries
             // needing no switch.
             c.onlineTicket = 1;
             c.crisp = QStringLiteral("id");
             c.trafficDetails = 1;
         }),
            {E::trafficDetail, E::inviteCodes, E::tools}, {E::trafficDetail, E::inviteCodes, E::tools}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(supportEntries(c.config, c.built), c.entries) << c.name;
    }
}

TEST(AccountRulesTest, CommissionActionsNeedACommission)
{
    // The test is for a value other than zero, not a positive one: a missing commission behaves
    // like 0, while -1 enables the actions.
    EXPECT_FALSE(commissionActionsEnabled(std::nullopt));
    EXPECT_FALSE(commissionActionsEnabled(0));
    EXPECT_TRUE(commissionActionsEnabled(1));
    EXPECT_TRUE(commissionActionsEnabled(-1));
}

TEST(AccountRulesTest, TransferAmountIsAWholeNumberWithinTheBalance)
{
    using P = AmountProblem;
    struct Case {
        const char* name;
        const char* typed;
        AmountCheck check;
    };
    // The typed number is in whole units and the result in hundredths: "7" becomes 700, and the
    // balance of 1000 allows "10" but not "11". The amount is 0 whenever there is a problem.
    // 92233720368547759 times 100 exceeds the 64-bit maximum by 93 and would wrap to a negative
    // number, seemingly within the balance. Numbers too long for 64 bits are still told apart by
    // sign: over the balance, or not an amount.
    const QList<Case> cases{
        {"zero", "0", {P::notAmount, 0}},
        {"negative", "-5", {P::notAmount, 0}},
        {"a fraction", "1.5", {P::notAmount, 0}},
        {"blank", "", {P::notAmount, 0}},
        {"spaces only", "   ", {P::notAmount, 0}},
        {"letters", "7a", {P::notAmount, 0}},
        {"spaces around", " 7 ", {P::none, 700}},
        {"exactly the balance", "10", {P::none, 1000}},
        {"one over", "11", {P::overBalance, 0}},
        {"hundredfold past 64 bits", "92233720368547759", {P::overBalance, 0}},
        {"largest 64-bit number", "9223372036854775807", {P::overBalance, 0}},
        {"20 digits", "18446744073709551716", {P::overBalance, 0}},
        {"20 digits negative", "-18446744073709551716", {P::notAmount, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transferAmount(QString::fromUtf8(c.typed), 1000), c.check) << c.name;
    }
}

TEST(AccountRulesTest, PasswordFieldsAreCheckedAsTyped)
{
    using P = PasswordProblem;
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        const char* confirmation;
        PasswordCheck check;
    };
    // Nothing is trimmed: six spaces pass as a new password, and one trailing space makes the
    // confirmation differ. The length rule applies to the new password alone, since "old" with
    // three characters is accepted as the current one. Two empty fields match each other, yet the
    // confirmation is reported as empty.
    const QList<Case> cases{
        {"all empty", "", "", "", {P::empty, P::empty, P::empty}},
        {"five characters", "old", "12345", "12345", {P::none, P::tooShort, P::none}},
        {"six characters", "old", "123456", "123456", {P::none, P::none, P::none}},
        {"six spaces", "old", "      ", "      ", {P::none, P::none, P::none}},
        {"trailing space differs", "old", "123456", "123456 ", {P::none, P::none, P::mismatch}},
    };
    for (const Case& c : cases) {
        const PasswordCheck check =
            changePassword(QString::fromUtf8(c.current), QString::fromUtf8(c.next), QString::fromUtf8(c.confirmation));
        EXPECT_EQ(check, c.check) << c.name;
        // Holds ok() to the same meaning as equality with a default PasswordCheck, so one problem
        // in any of the three fields must make it false.
        EXPECT_EQ(check.ok(), c.check == PasswordCheck{}) << c.name;
    }
}

TEST(AccountRulesTest, InviteStatisticsReadZeroForWhatIsMissing)
{
    struct Case {
        const char* name;
        QList<qint64> stat;
        InviteStats stats;
    };
    // Numbers are matched by position. Missing trailing ones read 0, and a fifth is ignored.
    const QList<Case> cases{
        {"four numbers", {5, 12345, 600, 20}, {5, 12345, 600, 20}},
        {"two numbers", {5, 12345}, {5, 12345, 0, 0}},
        {"none", {}, {0, 0, 0, 0}},
        {"more than four", {1, 2, 3, 4, 5}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inviteStats(c.stat), c.stats) << c.name;
    }
}

TEST(AccountRulesTest, AtMostTenInviteCodes)
{
    // The argument is the number of codes already held, so 9 still allows the tenth and 10 blocks
    // the eleventh.
    EXPECT_TRUE(canCreateInviteCode(0));
    EXPECT_TRUE(canCreateInviteCode(9));
    EXPECT_FALSE(canCreateInviteCode(10));
}

TEST(AccountRulesTest, InviteCopyTextIsTheLinkAndCodeOrTheCodeAlone)
{
    RemoteConfig withLink;
    withLink.inviteLink = QStringLiteral("https://example.org/register?code=");
    struct Case {
        const char* name;
        std::optional<RemoteConfig> config;
        QString text;
    };
    // The link is a prefix, and the code is appended to it unchanged. An empty link and an absent
    // configuration both fall back to the bare code.
    const QList<Case> cases{
        {"a link", withLink, QStringLiteral("https://example.org/register?code=AB12CD")},
        {"an empty link", RemoteConfig{}, QStringLiteral("AB12CD")},
        {"no configuration", std::nullopt, QStringLiteral("AB12CD")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inviteCopyText(c.config, QStringLiteral("AB12CD")), c.text) << c.name;
    }
}

TEST(AccountRulesTest, TrafficRecordAddsBeforeFormatting)
{
    // The total must be summed in bytes: 1023 + 1 = 1024 gives "1.00 KB", which the two formatted
    // parts could not yield. A recordAt of 0 is a real time here, 08:00 on 1970-01-01 in the given
    // zone, and not a missing date.
    TrafficLog log;
    log.u = 1023;
    log.d = 1;
    log.recordAt = 0;
    log.serverRate = QStringLiteral("1.5");
    const TrafficRecordView view = trafficRecord(log, QTimeZone(8 * 3600));
    EXPECT_EQ(view,
        (TrafficRecordView{QStringLiteral("1970-01-01"), QStringLiteral("1.5"), QStringLiteral("1023 B"),
            QStringLiteral("1 B"), QStringLiteral("1.00 KB")}));
}

TEST(AccountRulesTest, HostilePanelCountsHoldAtTheEndsOfTheRangeInsteadOfWrapping)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    // A far-future expiry must not read as long expired, nor a far-past one as running.
    EXPECT_EQ(expiry(plan(most), at(kNow)).kind, ExpiryKind::date);
    EXPECT_FALSE(expiry(plan(most), at(kNow)).pillAlarming);
    EXPECT_FALSE(expiry(plan(most), at(kNow)).detailAlarming);
    EXPECT_EQ(renewal(plan(most), at(kNow)), Renewal::none);
    // Taking kNow away from the smallest value leaves the 64-bit range; a wrapped difference would
    // be large and positive, and the plan would seem to be running.
    EXPECT_EQ(expiry(plan(least), at(kNow)).kind, ExpiryKind::expired);
    EXPECT_EQ(renewal(plan(least), at(kNow)), Renewal::planDetail);

    // Both sums leave the 64-bit range. Wrapped, most + most would be -2 and least + least would
    // be 0; the expected totals are instead the end of the range that was passed.
    TrafficLog log;
    log.u = most;
    log.d = most;
    const TrafficRecordView record = trafficRecord(log, QTimeZone::utc());
    EXPECT_EQ(record.total, DisplayFormat::formatBytes(most));
    log.u = least;
    log.d = least;
    EXPECT_EQ(trafficRecord(log, QTimeZone::utc()).total, DisplayFormat::formatBytes(least));

    // The same limit applies to the traffic bar: a wrapped sum of -2 would give a negative ratio
    // and an empty bar, while the held sum gives a full one in the error band.
    SubscribeInfo info = plan(kNow, most, 10 * kGiB);
    info.d = most;
    const TrafficView view = traffic(info);
    EXPECT_EQ(view.used, DisplayFormat::formatTrafficGbFromBytes(most));
    EXPECT_DOUBLE_EQ(view.ratio, 1.0);
    EXPECT_EQ(view.band, UsageBand::error);
}

TEST(AccountRulesTest, TapGuardLetsATapThroughOncePerInterval)
{
    struct Case {
        const char* name;
        qint64 intervalMs;
        QList<qint64> taps;
        QList<bool> passed;
    };
    // The wait runs from the last tap that passed, and its end is inclusive: 2000 - 0 passes with
    // an interval of 2000. In the last row 2999 is refused without moving the start, 3000 passes,
    // and 5999 is 2999 after that, so it is refused. The first tap passes even at time 0, so 0
    // cannot stand for an earlier tap.
    const QList<Case> cases{
        {"renewal: two taps within 2 s give one", 2000, {0, 1999}, {true, false}},
        {"renewal: 2 s later passes", 2000, {0, 2000}, {true, true}},
        {"invite: 2.5 s is too soon, 3 s after the first passes", 3000, {0, 2500, 3000}, {true, false, true}},
        {"a refused tap does not restart the wait", 3000, {0, 2999, 3000, 5999}, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        // The guard remembers earlier taps, so each row needs its own.
        TapGuard guard(c.intervalMs);
        QList<bool> passed;
        for (qint64 tap : c.taps) {
            passed.append(guard.pass(tap));
        }
        EXPECT_EQ(passed, c.passed) << c.name;
    }
}

}  // namespace
}  // namespace veskar
