/*
 * Tests how the records exchanged with the core are read from JSON and written back. Reading is
 * lenient where a default exists and strict elsewhere, with errors that name the path to the
 * faulty key. Round trips compare a record with itself after writing and reading, so a field lost
 * on the way shows up as a difference. An invoke message is read in two steps, first its type and
 * raw data, then the data through the record that belongs to the type.
 */
#include "proxycore/ClashLibRecords.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

OrderedJson parse(const char* text)
{
    return OrderedJson::parse(text);
}

TEST(ClashLibRecords, VpnOptionsReadWithDefaultsAndRoundTrip)
{
    // Sets each key to something other than its empty value, so a key that is skipped in either
    // direction breaks the round trip below.
    const auto full = AndroidVpnOptions::fromJson(parse(R"({"enable":true,"port":7890,
        "accessControl":{"enable":true,"mode":"acceptSelected","acceptList":["a.b"]},
        "allowBypass":true,"systemProxy":true,"bypassDomain":["*.lan"],"ipv4Address":"172.19.0.1/30",
        "ipv6Address":"fdfe::1/126","routeAddress":["0.0.0.0/0"],"dnsServerAddress":"172.19.0.2"})"));
    EXPECT_TRUE(full.enable);
    EXPECT_EQ(full.port, 7890);
    ASSERT_TRUE(full.accessControl.has_value());
    EXPECT_EQ(full.accessControl->mode, AccessControlMode::acceptSelected);
    EXPECT_EQ(full.accessControl->acceptList, QStringList{QStringLiteral("a.b")});
    EXPECT_EQ(full.routeAddress, QStringList{QStringLiteral("0.0.0.0/0")});
    EXPECT_EQ(AndroidVpnOptions::fromJson(full.toJson()), full);

    // Absent and null keys take the defaults: no access control, no routes.
    const auto sparse = AndroidVpnOptions::fromJson(parse(R"({"port":1,"accessControl":null,"routeAddress":null})"));
    EXPECT_EQ(sparse.port, 1);
    EXPECT_FALSE(sparse.accessControl.has_value());
    EXPECT_TRUE(sparse.routeAddress.isEmpty());
    EXPECT_TRUE(sparse.toJson()["accessControl"].is_null());
    EXPECT_EQ(AndroidVpnOptions::fromJson(sparse.toJson()), sparse);
}

TEST(ClashLibRecords, MalformedRecordsAreRefusedWithTheirPath)
{
    // Each case pairs a faulty text with a part of the expected message. For nested records the
    // outer key comes first, so metadata holding just a uid is reported as "metadata" > Metadata,
    // which leads to the inner record.
    const struct {
        const char* name;
        std::function<void()> read;
        const char* messagePart;
    } cases[] = {
        {"options not an object", [] { AndroidVpnOptions::fromJson(parse("[]")); }, "AndroidVpnOptions"},
        {"port of the wrong type", [] { AndroidVpnOptions::fromJson(parse(R"({"port":"80"})")); }, "\"port\""},
        {"access control of the wrong type",
            [] { AndroidVpnOptions::fromJson(parse(R"({"accessControl":{"mode":"x"}})")); }, "\"accessControl\" >"},
        {"unknown message type", [] { InvokeMessage::fromJson(parse(R"({"type":"open","data":{}})")); }, "\"type\""},
        {"missing message type", [] { InvokeMessage::fromJson(parse(R"({"data":{}})")); }, "\"type\""},
        {"message data not an object", [] { InvokeMessage::fromJson(parse(R"({"type":"protect","data":"x"})")); },
            "\"data\""},
        {"descriptor without a value", [] { Fd::fromJson(parse(R"({"id":"1"})")); }, "\"value\""},
        {"process without metadata", [] { ProcessData::fromJson(parse(R"({"id":"1"})")); }, "\"metadata\""},
        {"process with partial metadata", [] { ProcessData::fromJson(parse(R"({"id":"1","metadata":{"uid":1}})")); },
            "\"metadata\" > Metadata"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached only if the read accepted the text, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.name << ": read without error";
        } catch (const JsonReadError& e) {
            // Only JsonReadError is caught, so an exception of another type, such as one from the
            // JSON library, fails the test too.
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ClashLibRecords, InvokeMessagesAndTheirPayloads)
{
    const auto protect = InvokeMessage::fromJson(parse(R"({"type":"protect","data":{"id":"s1","value":42}})"));
    EXPECT_EQ(protect.type, InvokeMessageType::protect);
    // The message keeps its data as JSON; the caller picks the record to read it with, here Fd for
    // the type protect.
    EXPECT_EQ(Fd::fromJson(protect.data), (Fd{QStringLiteral("s1"), 42}));
    EXPECT_EQ(InvokeMessage::fromJson(protect.toJson()), protect);
    // The text form carries the enum's name as a prefix, while the JSON above uses the bare word.
    EXPECT_EQ(toString(InvokeMessageType::process), QStringLiteral("InvokeMessageType.process"));

    // Empty host and process texts are valid values, unlike the absent keys refused in the test
    // before. The uid is a number, but the ports are texts.
    const auto process = InvokeMessage::fromJson(parse(R"({"type":"process","data":{"id":"c1",
        "metadata":{"uid":0,"network":"tcp","sourceIP":"10.0.0.2","sourcePort":"5000",
        "destinationIP":"1.1.1.1","destinationPort":"443","host":"example.org","process":"",
        "remoteDestination":""}}})"));
    const ProcessData data = ProcessData::fromJson(process.data);
    EXPECT_EQ(data.id, QStringLiteral("c1"));
    EXPECT_EQ(data.metadata.host, QStringLiteral("example.org"));
    EXPECT_EQ(ProcessData::fromJson(data.toJson()), data);

    // A null QString is written as an empty text and not as JSON null. Reading gives an empty
    // string, which Qt treats as equal to the null one, so the round trip holds.
    const ProcessMapItem item{QStringLiteral("c1"), QString()};
    EXPECT_EQ(item.toJson().dump(), R"({"id":"c1","value":""})");
    EXPECT_EQ(ProcessMapItem::fromJson(item.toJson()), item);
}

}  // namespace
}  // namespace veskar
