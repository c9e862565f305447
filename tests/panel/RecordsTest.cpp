/*
 * Checks the records read from the panel's JSON: subscriptions, accounts, plans, orders, coupons,
 * tickets and the remote configuration. Two ways of reading stand side by side. Strict readers
 * throw a RecordError on a wrong type, while tolerant ones convert what they can and use a default
 * for the rest. Which way applies is settled per record and at times per member, so a change to a
 * shared conversion can shift several of these tests. Values computed from the records, such as
 * expiry, used-up traffic and discounts, are tested at their limits.
 */
#include "fakes/FakeClock.h"
#include "panel/Coupon.h"
#include "panel/InviteCode.h"
#include "panel/Order.h"
#include "panel/PaymentMethod.h"
#include "panel/Plan.h"
#include "panel/RemoteConfig.h"
#include "panel/SafeTypeConverter.h"
#include "panel/SubscribeInfo.h"
#include "panel/Ticket.h"
#include "panel/TrafficLog.h"
#include "panel/UserInfo.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veskar;

namespace {
Json j(const char* text)
{
    return Json::parse(text);
}
}  // namespace

// A number is cut towards zero, so -7.9 gives -7 and not -8. A text counts as a number only as a
// whole: "12" gives 12 and "1x" nothing. A boolean is no number here, though it does have a text,
// and null has neither. Lists and objects become their JSON text, but only an object is a map.
TEST(SafeTypeConverter, ConversionTable)
{
    struct Case {
        const char* value;
        std::optional<qint64> asInt;
        std::optional<QString> asText;
        bool asMap;
    };
    const Case cases[] = {
        {"null", std::nullopt, std::nullopt, false},
        {"7", 7, QStringLiteral("7"), false},
        {"-7.9", -7, QStringLiteral("-7.9"), false},
        {"\"12\"", 12, QStringLiteral("12"), false},
        {"\"1x\"", std::nullopt, QStringLiteral("1x"), false},
        {"true", std::nullopt, QStringLiteral("true"), false},
        {"{\"a\":1}", std::nullopt, QStringLiteral("{\"a\":1}"), true},
        {"[1]", std::nullopt, QStringLiteral("[1]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Json v = j(c.value);
        EXPECT_EQ(SafeTypeConverter::safeToInt(&v), c.asInt);
        EXPECT_EQ(SafeTypeConverter::safeToString(&v), c.asText);
        EXPECT_EQ(SafeTypeConverter::safeToMap(&v).has_value(), c.asMap);
    }
    // A null pointer is accepted and gives no value, just like a JSON null.
    EXPECT_EQ(SafeTypeConverter::safeToInt(nullptr), std::nullopt);
}

TEST(SubscribeInfo, PlanIdentifierTable)
{
    struct Case {
        const char* json;
        // Tells "the panel said there is no plan" from "the answer does not tell". An explicit
        // null is resolved with no plan; a missing member, "abc" or true leaves it unresolved.
        bool resolved;
        std::optional<qint64> planId;
        bool hasPlan;
        // Prefers a usable identifier over zero: with "plan_id" 0 and a nested plan of id 5,
        // planId stays 0 but this gives 5.
        qint64 planIdOrZero;
        // A top-level "plan_id" of 3 is also put into the nested plan when that is absent or is no
        // object, so both places agree.
        qint64 nestedId;
    };
    const Case cases[] = {
        {"{\"plan_id\":null}", true, std::nullopt, false, 0, 0},
        {"{}", false, std::nullopt, false, 0, 0},
        {"{\"plan_id\":\"abc\"}", false, std::nullopt, false, 0, 0},
        {"{\"plan_id\":\"7\"}", true, 7, true, 7, 7},
        {"{\"plan_id\":7.9}", true, 7, true, 7, 7},
        {"{\"plan_id\":true}", false, std::nullopt, false, 0, 0},
        {"{\"plan_id\":0,\"plan\":{\"id\":5,\"name\":\"P\"}}", true, 0, true, 5, 5},
        {"{\"plan_id\":3}", true, 3, true, 3, 3},
        {"{\"plan_id\":3,\"plan\":[1]}", true, 3, true, 3, 3},
        {"{\"plan\":\"x\"}", false, std::nullopt, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const SubscribeInfo info = SubscribeInfo::fromJson(j(c.json));
        EXPECT_EQ(info.hasResolvedPlanId, c.resolved);
        EXPECT_EQ(info.planId, c.planId);
        EXPECT_EQ(info.hasPlan(), c.hasPlan);
        EXPECT_EQ(info.planIdOrZero(), c.planIdOrZero);
        EXPECT_EQ(info.plan.id, c.nestedId);
    }
    // A plan known only by its number gets a placeholder name, not an empty one.
    EXPECT_EQ(SubscribeInfo::fromJson(j("{\"plan_id\":3}")).plan.name, QStringLiteral("Unknown plan"));
}

TEST(SubscribeInfo, ExpiryTrafficAndWriting)
{
    // The clock stands at second 1,000,000. An expiry at that very second has not passed yet, one
    // a second earlier has, and a subscription without an expiry does not run out.
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1'000'000));
    EXPECT_FALSE(SubscribeInfo::fromJson(j("{\"expired_at\":1000000}")).isExpired(clock));
    EXPECT_TRUE(SubscribeInfo::fromJson(j("{\"expired_at\":999999}")).isExpired(clock));
    EXPECT_FALSE(SubscribeInfo::fromJson(j("{}")).isExpired(clock));
    // An allowance of 0 never counts as used up, even with 10 bytes of traffic.
    EXPECT_FALSE(SubscribeInfo::fromJson(j("{\"u\":5,\"d\":5,\"transfer_enable\":0}")).isTrafficExhausted());
    // Reaching the allowance is enough: 1024 + 6 equals 1030. The upload count is given as a text
    // and must still be added as a number.
    EXPECT_TRUE(SubscribeInfo::fromJson(j("{\"u\":\"1024\",\"d\":6,\"transfer_enable\":1030}")).isTrafficExhausted());
    EXPECT_FALSE(SubscribeInfo::fromJson(j("{\"u\":1,\"d\":6,\"transfer_enable\":1030}")).isTrafficExhausted());
    const SubscribeResponse r = SubscribeResponse::fromJson(j(
        "{\"data\":{\"plan_id\":2,\"plan\":{\"id\":2,\"name\":\"Pro\",\"month_price\":990},\"subscribe_url\":\"s\"}}"));
    // Compared as text, so the order of the keys matters as well. Members missing from the input
    // are written out as null or 0, and has_resolved_plan_id is written along with them although
    // the input had no such member.
    EXPECT_EQ(compactJson(r.toJson()),
        "{\"data\":{\"expired_at\":null,\"u\":0,\"d\":0,\"transfer_enable\":0,\"plan_id\":2,\"has_resolved_plan_id\":"
        "true,"
        "\"plan\":{\"id\":2,\"name\":\"Pro\",\"month_price\":990},\"subscribe_url\":\"s\",\"reset_day\":null}}");
    // A null "data" gives an empty subscription here, whereas the account response below throws
    // when its "data" is a list.
    EXPECT_EQ(SubscribeResponse::fromJson(j("{\"data\":null}")).data.planIdOrZero(), 0);
    EXPECT_EQ((SubscribePlan{1, QStringLiteral("a"), 5}), (SubscribePlan{1, QStringLiteral("a"), 5}));
}

TEST(StrictAccountRecords, FailOnWrongTypes)
{
    EXPECT_EQ(UserInfoResponse::fromJson(j("{\"data\":{\"email\":\"e\",\"balance\":1,\"commission_balance\":2}}"))
                  .data.balance,
        1);
    // Balances are not converted from text: "1024" is refused here although the subscription
    // accepts it as a traffic count.
    EXPECT_THROW(UserInfo::fromJson(j("{\"email\":\"e\",\"balance\":\"1024\",\"commission_balance\":2}")), RecordError);
    EXPECT_THROW(UserInfoResponse::fromJson(j("{\"data\":[]}")), RecordError);
    EXPECT_EQ(TrafficLog::fromJson(j("{\"u\":1,\"d\":2,\"record_at\":3,\"server_rate\":\"1\",\"user_id\":4}")).recordAt,
        3);
    EXPECT_THROW(
        TrafficLog::fromJson(j("{\"u\":\"1024\",\"d\":2,\"record_at\":3,\"server_rate\":\"1\",\"user_id\":4}")),
        RecordError);
    // The same log entry as above without "user_id": a missing required member is an error, not a
    // zero.
    EXPECT_THROW(TrafficLog::fromJson(j("{\"u\":1,\"d\":2,\"record_at\":3,\"server_rate\":\"1\"}")), RecordError);
    EXPECT_THROW(InviteCodeResponse::fromJson(j("{\"codes\":[],\"stat\":[1.5]}")), RecordError);
    EXPECT_THROW(InviteCodeResponse::fromJson(j("{\"codes\":[]}")), RecordError);
    // Statistics are less strict than balances: the text "3" is read as 3. A fraction such as 1.5
    // is still refused and not cut to 1.
    EXPECT_EQ(InviteCodeResponse::fromJson(j("{\"codes\":[],\"stat\":[\"3\"]}")).stat, QList<qint64>{3});
    // The creation time never fails the reading. Unreadable text gives 0, and booleans count as 0
    // and 1, unlike in safeToInt.
    EXPECT_EQ(InviteCode::fromJson(j("{\"created_at\":\"x\"}")).createdAt, 0);
    EXPECT_EQ(InviteCode::fromJson(j("{\"created_at\":false}")).createdAt, 0);
    EXPECT_EQ(InviteCode::fromJson(j("{\"created_at\":true}")).createdAt, 1);
    EXPECT_EQ(InviteCode::fromJson(j("{\"code\":12}")).code, QStringLiteral("12"));
}

// Each number is put into one member of each record in turn. The nearest double to
// -9223372036854775809 is the lowest 64-bit value itself, so a range check made on a double must
// refuse that bound too, or the number would slip through as a valid one.
TEST(StrictAccountRecords, OutOfRangeNumbersAreReadErrors)
{
    // Past the 64-bit range in either direction, as an integer or as a number with a fraction.
    const char* huge[] = {"18446744073709551615", "9223372036854775808", "-9223372036854775809", "1e300", "-1e300"};
    for (const char* n : huge) {
        SCOPED_TRACE(n);
        // arg() replaces every %1 in the pattern, so a pattern may use the number in several
        // members. The number goes in as bare JSON, without quotes, to be parsed as a number and
        // not as a text.
        const auto with = [n](const char* pattern) {
            return Json::parse(QString::fromLatin1(pattern).arg(QLatin1String(n)).toStdString());
        };
        EXPECT_THROW(UserInfo::fromJson(with(R"({"email":"e","balance":%1,"commission_balance":0})")), RecordError);
        EXPECT_THROW(TrafficLog::fromJson(with(R"({"u":%1,"d":2,"record_at":3,"server_rate":"1","user_id":4})")),
            RecordError);
        EXPECT_THROW(Ticket::fromJson(with(R"({"id":%1})")), RecordError);
        EXPECT_THROW(TicketMessage::fromJson(with(R"({"created_at":%1})")), RecordError);
        EXPECT_THROW(InviteCodeResponse::fromJson(with(R"({"codes":[],"stat":[%1]})")), RecordError);
        EXPECT_THROW(PlanResponse::fromJson(with(R"({"data":[{"id":%1,"name":"P","created_at":1,"updated_at":1}]})")),
            RecordError);
        EXPECT_THROW(
            RemoteConfig::fromJson(with(R"({"Authentication":"a","host_source":"h","Customer":"c","InviteLink":"i",
            "UpdateUrl":"u","notice":%1,"exchange":0,"TrafficDetails":1,"OnlineTicket":1,"hosts":[],"Carousel":[]})")),
            RecordError);
        // Tolerant records take such a value as unreadable.
        const SubscribeInfo info = SubscribeInfo::fromJson(with(R"({"u":%1,"transfer_enable":%1,"plan_id":%1})"));
        // The number is treated like a missing one: it becomes 0, not the nearest value in range.
        // For the plan identifier it also leaves the plan unresolved.
        EXPECT_EQ(info.u, 0);
        EXPECT_EQ(info.transferEnable, 0);
        EXPECT_FALSE(info.hasResolvedPlanId);
        EXPECT_EQ(Order::fromJson(with(R"({"total_amount":%1})")).totalAmount, 0);
        EXPECT_EQ(InviteCode::fromJson(with(R"({"created_at":%1})")).createdAt, 0);
    }
}

// The sum of upload and download can leave the 64-bit range. In the first row a wrapped sum would
// be -2 and look like unused traffic; in the third it would be 2 and look used up against an
// allowance of 1. The last row is one byte short of its allowance, a difference that is lost if
// both sides are turned into doubles.
TEST(SubscribeInfo, TrafficAtTheEdgesOfTheRange)
{
    struct Case {
        const char* json;
        bool exhausted;
    };
    const Case cases[] = {
        {R"({"u":9223372036854775807,"d":9223372036854775807,"transfer_enable":1})", true},
        {R"({"u":9223372036854775807,"d":1,"transfer_enable":9223372036854775807})", true},
        {R"({"u":-9223372036854775807,"d":-9223372036854775807,"transfer_enable":1})", false},
        {R"({"u":9223372036854775806,"d":0,"transfer_enable":9223372036854775807})", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubscribeInfo::fromJson(j(c.json)).isTrafficExhausted(), c.exhausted) << c.json;
    }
}

TEST(PlanRecords, ListReadingAndDetail)
{
    const char* plan =
        "{\"id\":1,\"name\":\"P\",\"created_at\":1,\"updated_at\":2,\"show\":true,\"renew\":\"1\",\"group_id\":null,"
        "\"month_price\":100}";
    const PlanResponse r = PlanResponse::fromJson(Json{{"data", Json::array({j(plan)})}});
    ASSERT_EQ(r.data.size(), 1);
    // In the list, `show` and `renew` are stored as numbers: true and the text "1" both give 1. A
    // null group becomes 0.
    EXPECT_EQ(r.data[0].show, 1);
    EXPECT_EQ(r.data[0].renew, 1);
    EXPECT_EQ(r.data[0].groupId, 0);
    EXPECT_EQ(r.data[0].prices.monthPrice, 100);
    // The written object keeps its members in a set order that starts with "id"; a sorted one
    // would start with another key.
    EXPECT_EQ(r.data[0].toJson().begin().key(), "id");
    // A price given as text, a missing creation time and an entry that is no object. One bad plan
    // fails the whole response, unlike the list of notices, which leaves it out.
    for (const char* bad : {"{\"id\":1,\"name\":\"P\",\"created_at\":1,\"updated_at\":2,\"month_price\":\"100\"}",
             "{\"id\":1,\"name\":\"P\",\"updated_at\":2}", "3"}) {
        SCOPED_TRACE(bad);
        try {
            PlanResponse::fromJson(Json{{"data", Json::array({j(bad)})}});
            // Reached only when the reading did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE();
        } catch (const RecordError& e) {
            // The message is the same fixed text for all three causes, so it does not tell which
            // member was wrong.
            EXPECT_STREQ(e.what(), "Parse failed");
        }
    }
    // The detail record is tolerant where the list is strict: an id given as text, a null name and
    // a boolean price are all accepted, and even a list instead of an object gives a record with
    // id 0.
    EXPECT_EQ(PlanDetail::fromJson(j("{\"id\":\"4\",\"name\":null,\"month_price\":true}")).prices.monthPrice, 1);
    EXPECT_EQ(PlanDetail::fromJson(j("[]")).id, 0);
}

// The order's own "plan_id" is used only together with "plan_name": alone it gives id 0 and the
// placeholder name. A nested plan comes first, but a null name or a missing id in it is filled
// from the order's own members, so the third row still gives 4 and "Gold".
TEST(OrderRecords, PlanFallbacksAndSurplusIds)
{
    struct Case {
        const char* json;
        qint64 planId;
        const char* planName;
    };
    const Case cases[] = {
        {"{\"plan_id\":4,\"plan_name\":\"Gold\"}", 4, "Gold"},
        {"{\"plan_id\":4}", 0, "Unknown plan"},
        {"{\"plan_id\":4,\"plan_name\":\"Gold\",\"plan\":{\"name\":null}}", 4, "Gold"},
        {"{\"plan\":{\"id\":\"9\",\"name\":\"Pro\"}}", 9, "Pro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Order o = Order::fromJson(j(c.json));
        EXPECT_EQ(o.plan.id, c.planId);
        EXPECT_EQ(o.plan.name, QString::fromUtf8(c.planName));
    }
    // Entries that cannot be read are skipped, so "x" leaves no gap or zero, while true counts as
    // 1. The member itself must be a list; a single text is refused.
    EXPECT_EQ(Order::fromJson(j("{\"surplus_order_ids\":[1,\"2\",\"x\",true]}")).surplusOrderIds,
        (QList<qint64>{1, 2, 1}));
    EXPECT_THROW(Order::fromJson(j("{\"surplus_order_ids\":\"1\"}")), RecordError);
    EXPECT_THROW(OrderResponse::fromJson(j("{\"data\":[1]}")), RecordError);
    EXPECT_EQ(Order::fromJson(j("{\"trade_no\":123}")).tradeNo, QStringLiteral("123"));
    // Values just past and just below the known states must give a text and not reach outside a
    // table of names.
    for (qint64 status : {5, -1}) {
        OrderDetail d;
        d.status = status;
        EXPECT_EQ(d.getStatusText(), QStringLiteral("Unknown"));
    }
    // A boolean type is read as 0 here, although true counts as 1 among the surplus ids above. A
    // nested plan that is no object is refused.
    EXPECT_EQ(OrderDetail::fromJson(j("{\"status\":3,\"type\":true}")).type, 0);
    EXPECT_THROW(OrderDetail::fromJson(j("{\"plan\":3}")), RecordError);
    EXPECT_EQ(PaymentMethod::fromJson(j("{\"id\":\"2\",\"name\":5}")).name, QStringLiteral("5"));
}

// Type 1 takes off an amount in cents, type 2 a percentage, and another type leaves the price as
// it is, even a negative one. 15% off 999 is 849.15 and gives 849; 5% off 10 is 9.5 and gives 10.
// A discount larger than the price, such as 150%, stops at 0.
TEST(CouponRecord, DiscountTable)
{
    struct Case {
        qint64 type, value, price, expected;
    };
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // A negative value raises the price, so the lowest 64-bit value would push the result past the
    // range; it stays at the largest number instead. The prices around 2^53 need whole-number
    // arithmetic: 2^53 + 1 has no exact double and would come back one cent off.
    const Case cases[] = {{2, 15, 999, 849}, {2, 5, 10, 10}, {1, 500, 100, 0}, {1, 50, 100, 50}, {3, 50, -5, -5},
        {2, 150, 100, 0},
        // Values from the panel at the edges of the range neither overflow nor wrap.
        {1, min, 100, max}, {1, max, 100, 0}, {2, min, 100, max}, {2, max, 100, 0}, {1, -100, max, max},
        // Every cent counts, also past the prices a double holds exactly; a half cent rounds up.
        {2, 0, (qint64(1) << 53) + 1, (qint64(1) << 53) + 1}, {1, 1, (qint64(1) << 53) + 2, (qint64(1) << 53) + 1},
        {2, 50, 1, 1}, {2, 50, 3, 2}, {1, 2000, 1000, 0}};
    for (const Case& c : cases) {
        Coupon coupon;
        coupon.type = c.type;
        coupon.value = c.value;
        EXPECT_EQ(coupon.calculateDiscountedPrice(c.price), c.expected) << c.type << " " << c.value << " " << c.price;
    }
    Coupon c = Coupon::fromJson(j("{\"code\":\"A\",\"type\":1,\"value\":5}"));
    // The amount is in cents and shown with two decimals: 5 gives 0.05, where the leading zero
    // must not be lost, and 1050 gives 10.50, where the last zero must stay.
    EXPECT_EQ(c.getDiscountDescription(), QStringLiteral("-¥0.05"));
    c.value = 1050;
    EXPECT_EQ(c.getDiscountDescription(), QStringLiteral("-¥10.50"));
    // The same coupon turned into a percentage: the value is now shown as it is, without the
    // division by 100.
    c.type = 2;
    c.value = 15;
    EXPECT_EQ(c.getDiscountDescription(), QStringLiteral("15% off"));
    EXPECT_THROW(Coupon::fromJson(j("{\"limit_plan_ids\":\"1\"}")), RecordError);
}

TEST(TicketRecord, StrictnessAndMessages)
{
    // Ticket numbers are not converted from text, unlike the ids of plan details and payment
    // methods.
    EXPECT_THROW(Ticket::fromJson(j("{\"id\":\"5\"}")), RecordError);
    EXPECT_THROW(Ticket::fromJson(j("{\"reply_status\":\"1\"}")), RecordError);
    // The first message is a text and not an object. It stays in the list as an empty message, so
    // the size is 2 and the second message keeps its position.
    const Ticket t = Ticket::fromJson(
        j("{\"id\":5,\"level\":2,\"status\":1,\"message\":[\"x\",{\"message\":\"m\",\"is_me\":true}]}"));
    ASSERT_TRUE(t.message.has_value());
    ASSERT_EQ(t.message->size(), 2);
    EXPECT_EQ(t.message->at(0).message, QString());
    EXPECT_TRUE(t.message->at(1).isMe);
    EXPECT_EQ(t.levelText(), QStringLiteral("High"));
    EXPECT_EQ(t.statusText(), QStringLiteral("Closed"));
    // A ticket without messages in the answer has no list at all, which differs from an empty
    // list.
    EXPECT_FALSE(Ticket::fromJson(j("{}")).message.has_value());
    EXPECT_THROW(TicketMessage::fromJson(j("{\"ticket_id\":\"1\"}")), RecordError);
}
