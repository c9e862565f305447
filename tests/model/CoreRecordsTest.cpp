/*
 * Exercises the records filled from the core's JSON, plus the state and container types that hold
 * or filter them. Most record tests follow one path: a literal is parsed, read with fromJson,
 * compared field by field, and in several cases written with toJson and read again. JsonReadError
 * is expected where a required key is missing or a value is not accepted. Time comes from a
 * FakeClock handed in by the test, so stamps can be compared exactly. The filter tests set
 * keywords and query on a state object and look at what list() returns.
 */
#include "fakes/FakeClock.h"
#include "model/ConnectionsState.h"
#include "model/Delay.h"
#include "model/ExternalProvider.h"
#include "model/FixedList.h"
#include "model/FixedMap.h"
#include "model/Group.h"
#include "model/LogsState.h"
#include "model/Traffic.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using nlohmann::json;

TEST(Group, ReadsDefaultsAndRejectsUnknownType)
{
    // Only type and name are given, so the checks below pin what the absent keys become: an empty
    // member list, an empty icon and no current member.
    const Group g = Group::fromJson(json::parse(R"({"type":"URLTest","name":"Auto"})"));
    EXPECT_EQ(g.type, GroupType::URLTest);
    EXPECT_TRUE(g.all.isEmpty());
    EXPECT_EQ(g.icon, QString());
    EXPECT_FALSE(g.now.has_value());

    // In turn: "select", which is the profile spelling and not the stored one, a missing name, a
    // missing type, and a member inside "all" that has no type of its own.
    for (const char* bad : {R"({"type":"select","name":"A"})", R"({"type":"URLTest"})", R"({"name":"A"})",
             R"({"type":"Selector","name":"A","all":[{"name":"x"}]})"}) {
        EXPECT_THROW(Group::fromJson(json::parse(bad)), JsonReadError) << bad;
    }
}

TEST(Group, RoundTripsThroughJson)
{
    // The dumps are compared as text, so the keys here must stand in the order toJson writes them.
    // The member's null "now" must also come back as null and not be dropped.
    const auto text = R"({"type":"Selector","all":[{"name":"n1","type":"Shadowsocks","now":null}],)"
                      R"("now":"n1","hidden":false,"testUrl":"https://t.example/","icon":"i","name":"G"})";
    const Group g = Group::fromJson(OrderedJson::parse(text));
    EXPECT_EQ(g.toJson().dump(), OrderedJson::parse(text).dump());
    EXPECT_EQ(Group::fromJson(g.toJson()), g);
}

// URLTest and Fallback show the core's current member first and use the stored choice when that is
// absent or empty. Selector works the other way round: the stored choice wins, then the current
// member, and with neither the result is empty.
TEST(Group, ShowsTheSelectedMember)
{
    struct Case {
        GroupType type;
        std::optional<QString> now;
        QString stored;
        QString shown;
    };
    const Case cases[] = {
        {GroupType::URLTest, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")},
        {GroupType::URLTest, std::nullopt, QStringLiteral("B"), QStringLiteral("B")},
        {GroupType::Fallback, QString(), QStringLiteral("B"), QStringLiteral("B")},
        {GroupType::Selector, QStringLiteral("C"), QString(), QStringLiteral("C")},
        {GroupType::Selector, QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("B")},
        {GroupType::Selector, std::nullopt, QString(), QString()},
    };
    for (const Case& c : cases) {
        Group g;
        g.type = c.type;
        g.now = c.now;
        EXPECT_EQ(g.getCurrentSelectedName(c.stored), c.shown) << c.stored.toStdString();
    }
}

TEST(TrafficValue, ShowsBytesInTheLargestExceededUnit)
{
    // The unit steps up only when the count is strictly above 1024 of the smaller one. So 1024
    // stays in bytes, 1025 becomes 1025 / 1024 = 1.00098, cut to "1 KB", and 1 << 20 is still 1024
    // KB. A negative count never exceeds a unit and stays in bytes.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"},
        {-5, "-5 B"},
        {1024, "1024 B"},
        {1025, "1 KB"},
        {1536, "1.5 KB"},
        {1LL << 20, "1024 KB"},
        {1LL << 30, "1024 MB"},
        {(1LL << 30) + 1, "1 GB"},
        {(1LL << 40) * 3, "3 TB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(TrafficValue(bytes).show(), QString::fromUtf8(text)) << bytes;
    }
    // Rounding to two decimals gives 1024.00, whose trailing zeros are then dropped. No step to
    // the next unit follows, because fixed() handles only the number.
    EXPECT_EQ(TrafficValue::fixed(1023.999), QStringLiteral("1024"));
    // Unlike show(), toString() puts no space between number and unit.
    EXPECT_EQ(TrafficValue(1536).toString(), QStringLiteral("1.5KB"));
}

TEST(Traffic, FromMapStampsTheClockAndDefaultsToZero)
{
    FakeClock clock;
    const Traffic t = Traffic::fromMap(json::object(), clock);
    EXPECT_EQ(t.up.value(), 0);
    EXPECT_EQ(t.down.value(), 0);
    EXPECT_EQ(t.id, clock.nowMs());
    // The clock has not moved, so this record gets the same id as the first and the two are equal.
    // After one millisecond a third record with the same zero counts differs by its id alone.
    const Traffic same = Traffic::fromMap(json::object(), clock);
    clock.advanceMs(1);
    EXPECT_EQ(t, same);
    EXPECT_NE(t, Traffic::fromMap(json::object(), clock));
    EXPECT_EQ(Traffic::make(1025, 0, clock).toString(), QStringLiteral("1KB↑ 0B↓"));
}

// Builds a connection for the description and filter tests. Each one has id "1" and port 443, so
// those tests can tell connections apart only by the arguments passed here.
Connection connection(QString network, QString host, QString ip, QString process, QStringList chains)
{
    Connection c;
    c.id = QStringLiteral("1");
    c.metadata.network = std::move(network);
    c.metadata.host = std::move(host);
    c.metadata.destinationIP = std::move(ip);
    c.metadata.destinationPort = QStringLiteral("443");
    c.metadata.process = std::move(process);
    c.chains = std::move(chains);
    return c;
}

TEST(Connection, DescribesItsTarget)
{
    EXPECT_EQ(connection(QStringLiteral("tcp"), {}, QStringLiteral("1.2.3.4"), {}, {}).desc(),
        QStringLiteral("tcp://1.2.3.4:443"));
    EXPECT_EQ(connection(QStringLiteral("udp"), QStringLiteral("h.example"), QStringLiteral("1.2.3.4"), {}, {}).desc(),
        QStringLiteral("udp://h.example/1.2.3.4:443"));
    EXPECT_EQ(connection(QStringLiteral("tcp"), {}, {}, {}, {}).desc(), QStringLiteral("tcp://:443"));
}

TEST(Connection, ReadsTheCoreFormAndFailsOnBadStart)
{
    const auto text = R"({"id":"c1","upload":10,"download":2.5,"start":"2024-05-01T10:00:00.123456789+08:00",)"
                      R"("metadata":{"uid":7.9,"network":"tcp","sourceIP":"s","sourcePort":"1","destinationIP":"d",)"
                      R"("destinationPort":"2","host":"h","process":"p","remoteDestination":"r"},"chains":["A","B"]})";
    const Connection c = Connection::fromJson(json::parse(text));
    // The uid is an integer field, so 7.9 is cut to 7 and not rounded to 8. The download count
    // keeps its fraction.
    EXPECT_EQ(c.metadata.uid, 7);
    EXPECT_EQ(c.download, 2.5);
    // 10:00 at +08:00 is 02:00 UTC, and the nine fractional digits are cut to the three a QTime
    // holds, 123 ms.
    EXPECT_EQ(c.start.toUTC(), QDateTime(QDate(2024, 5, 1), QTime(2, 0, 0, 123), Qt::UTC));
    EXPECT_EQ(Connection::fromJson(c.toJson()), c);

    auto bad = json::parse(text);
    bad["start"] = "yesterday";
    // The exception is caught by hand because its message matters: it must name the failing key in
    // quotes. FAIL() ends the test if nothing is thrown.
    try {
        Connection::fromJson(bad);
        FAIL();
    } catch (const JsonReadError& e) {
        EXPECT_NE(std::string(e.what()).find("\"start\""), std::string::npos) << e.what();
    }
    // Parsed afresh so that "start" is valid again and the missing host is the only cause left for
    // the throw.
    bad = json::parse(text);
    bad["metadata"].erase("host");
    EXPECT_THROW(Connection::fromJson(bad), JsonReadError);
}

struct ConnectionsFilterCase {
    const char* name;
    QStringList keywords;
    QString query;
    QStringList processes;  // of the connections shown, in order
};

TEST(ConnectionsState, FiltersByKeywordsAndText)
{
    ConnectionsState s;
    // The process names double as row labels in the expected lists. "NodeA" is on purpose both a
    // chain entry of the first connection and the process of the second, so one keyword can reach
    // both.
    s.connections = {
        connection(QStringLiteral("tcp"), QStringLiteral("a.example"), QStringLiteral("1.1.1.1"),
            QStringLiteral("curl"), {QStringLiteral("NodeA")}),
        connection(QStringLiteral("udp"), {}, QStringLiteral("2.2.2.2"), QStringLiteral("NodeA"),
            {QStringLiteral("DIRECT")}),
        connection(QStringLiteral("tcp"), {}, QStringLiteral("3.3.3.3"), QStringLiteral("git"),
            {QStringLiteral("NodeB"), QStringLiteral("Relay")}),
    };
    const QString curl = QStringLiteral("curl");
    const QString nodeA = QStringLiteral("NodeA");
    const QString git = QStringLiteral("git");
    // A connection must match all keywords, each as a whole chain name or process. "NodeB" and
    // "curl" therefore show nothing, as no single connection has both. The query is compared
    // untrimmed with the address, but trimmed and without regard to case with the other fields.
    // Chain names are joined without a separator, which is why "nodebrelay" finds NodeB and Relay.
    const ConnectionsFilterCase cases[] = {
        {"nothing chosen shows all", {}, {}, {curl, nodeA, git}},
        {"a keyword in one chain and another's process", {nodeA}, {}, {curl, nodeA}},
        {"a chain name and the process of one connection", {nodeA, curl}, {}, {curl}},
        {"keywords from two connections", {QStringLiteral("NodeB"), curl}, {}, {}},
        {"two names of one chain", {QStringLiteral("NodeB"), QStringLiteral("Relay")}, {}, {git}},
        {"a keyword is matched whole", {QStringLiteral("Node")}, {}, {}},
        {"the address as typed", {}, QStringLiteral("3.3.3.3"), {git}},
        {"the address is not trimmed", {}, QStringLiteral("  3.3.3.3 "), {}},
        {"the process trimmed and in any case", {}, QStringLiteral("  GIT  "), {git}},
        {"the host trimmed", {}, QStringLiteral(" A.Example "), {curl}},
        {"the network trimmed", {}, QStringLiteral(" udp "), {nodeA}},
        {"the chain joined and trimmed", {}, QStringLiteral(" nodebrelay "), {git}},
        {"blanks alone match everything", {}, QStringLiteral("  "), {curl, nodeA, git}},
        {"a keyword and a query together", {nodeA}, QStringLiteral("udp"), {nodeA}},
    };
    for (const ConnectionsFilterCase& c : cases) {
        // Both filters are overwritten on each pass, since the state object is shared by all cases
        // and an old keyword would narrow the next one.
        s.keywords = c.keywords;
        s.query = c.query;
        QStringList shown;
        // Inside this loop the variable hides the connection() helper of the same name.
        for (const Connection& connection : s.list()) {
            shown.append(connection.metadata.process);
        }
        EXPECT_EQ(shown, c.processes) << c.name;
    }
}

TEST(LogsState, FiltersByLevelAndText)
{
    LogsState s;
    s.logs = {Log(LogLevel::error, QStringLiteral("Boom")), Log(LogLevel::info, QStringLiteral("ok")),
        Log(LogLevel::error, std::nullopt)};
    s.keywords = {QStringLiteral("error")};
    EXPECT_EQ(s.list().size(), 2);
    // Each keyword has to match, and a log has just one level, so two different levels can never
    // be met together.
    s.keywords = {QStringLiteral("error"), QStringLiteral("info")};
    EXPECT_TRUE(s.list().isEmpty());
    s.keywords = {};
    // The payload is "Boom", so this match depends on ignoring case.
    s.query = QStringLiteral("boom");
    EXPECT_EQ(s.list().size(), 1);
    s.query = QStringLiteral("err");
    EXPECT_EQ(s.list().size(), 2);  // the payload-less error matches through its level
}

TEST(Log, ComparesByIdentityAndReadsTheCoreForm)
{
    FakeClock clock;
    const Log a = Log::fromJson(json::parse(R"({"LogLevel":"warning","Payload":"x"})"), clock);
    const Log copy = a;
    // Same level, payload and time, yet not equal: a copy carries the identity of its source,
    // while a newly constructed log gets its own.
    const Log lookalike(a.logLevel(), a.payload(), a.dateTime());
    EXPECT_EQ(a, copy);
    EXPECT_NE(a, lookalike);
    EXPECT_EQ(a.dateTime(), clock.now());
    EXPECT_EQ(a.toJson().dump(), R"({"LogLevel":"warning","Payload":"x"})");
    // The level is required and matched exactly: it is missing in the first text, capitalised in
    // the second and null in the third.
    for (const char* bad : {R"({"Payload":"x"})", R"({"LogLevel":"Info"})", R"({"LogLevel":null})"}) {
        EXPECT_THROW(Log::fromJson(json::parse(bad), clock), JsonReadError) << bad;
    }
    // Milliseconds are padded to three digits, so 6 reads as .006, and an absent payload is
    // written as null.
    const Log noPayload(LogLevel::info, std::nullopt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
    EXPECT_EQ(noPayload.toString(),
        QStringLiteral("Log{logLevel: LogLevel.info, payload: null, dateTime: 2024-01-02 03:04:05.006}"));
}

TEST(Delay, TruncatesTheValue)
{
    // The value is cut, not rounded: 120.7 gives 120. Without a value the delay is still read and
    // holds none, whereas a missing name is an error.
    const Delay d = Delay::fromJson(json::parse(R"({"name":"n","url":"u","value":120.7})"));
    EXPECT_EQ(d.value, 120);
    EXPECT_FALSE(Delay::fromJson(json::parse(R"({"name":"n","url":"u"})")).value.has_value());
    EXPECT_THROW(Delay::fromJson(json::parse(R"({"url":"u"})")), JsonReadError);
}

TEST(ExternalProvider, ReadsTheCoreUsageAndRoundTrips)
{
    // Here the usage keys are capitalised, unlike the lower-case ones SubscriptionInfo::fromJson
    // reads in the enum tests. Upload 1.9 is cut to 1, and the absent download and expiry become
    // 0.
    const auto text = R"({"name":"p","type":"Proxy","count":3.0,"vehicle-type":"HTTP",)"
                      R"("update-at":"2024-05-01T10:00:00Z","subscription-info":{"Upload":1.9,"Total":5}})";
    const ExternalProvider p = ExternalProvider::fromJson(json::parse(text));
    ASSERT_TRUE(p.subscriptionInfo.has_value());
    EXPECT_EQ(*p.subscriptionInfo, (SubscriptionInfo{1, 0, 5, 0}));
    EXPECT_FALSE(p.isUpdating);
    EXPECT_FALSE(p.path.has_value());
    EXPECT_EQ(ExternalProvider::fromJson(p.toJson()), p);
    // Compared with the text above, vehicle-type, update-at and subscription-info are left out,
    // and reading throws instead of filling in defaults.
    EXPECT_THROW(ExternalProvider::fromJson(json::parse(R"({"name":"p","type":"Proxy","count":3})")), JsonReadError);
}

TEST(FixedList, DropsTheOldestAndComparesByIdentity)
{
    // With room for three, adding 1 to 4 pushes out the 1, and index 0 then names the oldest
    // element left.
    FixedList<int> list(3);
    for (int i = 1; i <= 4; ++i) {
        list.add(i);
    }
    EXPECT_EQ(list.list(), (QList<int>{2, 3, 4}));
    EXPECT_EQ(list[0], 2);

    const FixedList<int> sameObject = list;
    // copyWith() gives a list with a new identity that still shares the elements, so it compares
    // unequal and yet sees what is added through the original later.
    const FixedList<int> copy = list.copyWith();
    EXPECT_EQ(sameObject, list);
    EXPECT_NE(copy, list);
    list.add(5);  // seen through every handle and the copy
    EXPECT_EQ(copy.list(), (QList<int>{3, 4, 5}));
    EXPECT_NE(FixedList<int>(30), FixedList<int>(30));  // equal contents, different lists
}

TEST(FixedMap, RemovesTheFirstKeyPutWhenFull)
{
    // The default capacity is 1000. Keys 0 to 999 fill it exactly, so putting key 1000 removes key
    // 0 and the size stays the same.
    FixedMap<int, int> map;
    for (int i = 0; i < 1000; ++i) {
        map.put(i, i);
    }
    map.put(1000, 1000);
    EXPECT_EQ(map.size(), 1000);
    EXPECT_FALSE(map.get(0).has_value());
    EXPECT_EQ(map.get(1000), 1000);
    map.clear();
    EXPECT_EQ(map.size(), 0);
}

}  // namespace
}  // namespace veskar
