// The geo-data writer: what it refuses in a source list, and the encodings at their size
// boundaries, read back with the independent readers.
#include "ReaderTools.h"

#include "GeoSources.h"
#include "MmdbWriter.h"
#include "ProtoWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace veskar {
namespace {

// Each input is refused with exactly its error text.
template<typename Parse> void expectRefused(const char* input, const char* error, Parse parse)
{
    // The failure is recorded only when parse returns without throwing. An exception unrelated to
    // GeoSourceError is not caught here, so it leaves the helper and fails the calling test.
    try {
        parse(input);
        ADD_FAILURE() << input << " was taken";
    } catch (const GeoSourceError& e) {
        // Compares the characters of the two texts; a plain equality check would compare their
        // addresses.
        EXPECT_STREQ(e.what(), error);
    }
}

TEST(IpNetwork, ReadsNetworksAndRefusesWhatIsNone)
{
    const IpNetwork v4 = IpNetwork::parse("192.168.0.0/16");
    EXPECT_TRUE(v4.v4);
    EXPECT_EQ(v4.prefix, 16);
    // The address is held as bytes with the most significant first, so an IPv4 network's 192 and
    // 168 are at indexes 0 and 1.
    EXPECT_EQ(v4.address[0], 192);
    EXPECT_EQ(v4.address[1], 168);
    const IpNetwork v6 = IpNetwork::parse("2001:db8::/32");
    EXPECT_FALSE(v6.v4);
    // The group 2001 fills bytes 0 and 1 (0x20, 0x01) and db8 fills bytes 2 and 3 (0x0d, 0xb8), so
    // the odd indexes hold the low halves.
    EXPECT_EQ(v6.address[1], 0x01);
    EXPECT_EQ(v6.address[3], 0xb8);

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"10.0.0.0", "the network 10.0.0.0 has no prefix length"},
        {"10.0.0/8", "the network 10.0.0/8 has no valid address"},
        {"example.com/8", "the network example.com/8 has no valid address"},
        {"10.0.0.0/", "the network 10.0.0.0/ has no valid prefix length"},
        {"10.0.0.0/8x", "the network 10.0.0.0/8x has no valid prefix length"},
        {"10.0.0.0/-8", "the network 10.0.0.0/-8 has no valid prefix length"},
        {"0.0.0.0/0", "the network 0.0.0.0/0 has a prefix length out of range"},
        {"10.0.0.0/33", "the network 10.0.0.0/33 has a prefix length out of range"},
        {"fe80::/129", "the network fe80::/129 has a prefix length out of range"},
        {"10.0.0.1/8", "the network 10.0.0.1/8 has host bits set"},
        {"2001:db8::1/64", "the network 2001:db8::1/64 has host bits set"},
    };
    for (const auto& c : bad) {
        expectRefused(c.text, c.error, [](const char* text) { IpNetwork::parse(text); });
    }
}

TEST(GeoSources, AnUnusableEntryIsNamed)
{
    const std::string good = R"({"build-epoch": 1, "countries": [{"code": "TEST", "networks": ["192.0.2.0/24"]}],
        "asns": [{"number": 64496, "organization": "Doc", "networks": ["192.0.2.0/24"]}],
        "sites": [{"code": "TEST", "domains": ["full:a.test", "keyword:b", "regexp:^c$", "domain:test"]}]})";
    const GeoSources sources = GeoSources::parse(good);
    ASSERT_EQ(sources.sites.size(), 1u);
    // Stops the test on a wrong count, because the checks below index into this list.
    ASSERT_EQ(sources.sites[0].domains.size(), 4u);
    EXPECT_EQ(sources.sites[0].domains[0].type, GeoSources::DomainType::full);
    EXPECT_EQ(sources.sites[0].domains[0].value, "a.test");
    EXPECT_EQ(sources.sites[0].domains[2].type, GeoSources::DomainType::regexp);
    EXPECT_EQ(sources.asns[0].number, 64496u);

    // 4294967296 is 2^32, one more than an unsigned 32-bit number holds. The entry "full:" has a
    // known prefix but nothing after it, and gets the same error as an entry with no prefix at
    // all.
    const struct {
        const char* json;
        const char* error;
    } bad[] = {
        {"[", "the source list is not a JSON object"},
        {R"({"countries": [], "asns": [], "sites": []})", "the source list has no \"build-epoch\""},
        {R"({"build-epoch": -1, "countries": [], "asns": [], "sites": []})",
            "the source list: \"build-epoch\" is not a positive whole number of seconds"},
        {R"({"build-epoch": 0, "countries": [], "asns": [], "sites": []})",
            "the source list: \"build-epoch\" is not a positive whole number of seconds"},
        {R"({"build-epoch": 1, "countries": {}, "asns": [], "sites": []})",
            "the source list: \"countries\" is not a list"},
        {R"({"build-epoch": 1, "countries": [{"code": "te", "networks": ["192.0.2.0/24"]}], "asns": [], "sites": []})",
            "a country: the code te is not upper-case letters and digits"},
        {R"({"build-epoch": 1, "countries": [{"code": "T", "networks": []}], "asns": [], "sites": []})",
            "the country T lists no networks"},
        {R"({"build-epoch": 1, "countries": [{"code": "T", "networks": ["192.0.2.1/24"]}], "asns": [], "sites": []})",
            "the network 192.0.2.1/24 has host bits set"},
        {R"({"build-epoch": 1, "countries": [], "asns": [{"number": 4294967296, "organization": "x",
            "networks": ["192.0.2.0/24"]}], "sites": []})",
            "an autonomous system has no valid number"},
        {R"({"build-epoch": 1, "countries": [], "asns": [{"number": 1, "networks": ["192.0.2.0/24"]}], "sites": []})",
            "the autonomous system 1 has no \"organization\""},
        {R"({"build-epoch": 1, "countries": [], "asns": [], "sites": [{"code": "T", "domains": ["a.test"]}]})",
            "the site list T: the domain entry a.test is not keyword:, regexp:, domain: or full:"},
        {R"({"build-epoch": 1, "countries": [], "asns": [], "sites": [{"code": "T", "domains": ["full:"]}]})",
            "the site list T: the domain entry full: is not keyword:, regexp:, domain: or full:"},
    };
    for (const auto& c : bad) {
        expectRefused(c.json, c.error, [](const char* json) { GeoSources::parse(json); });
    }
}

TEST(MmdbWriter, OverlappingNetworksAreRefusedInEitherOrder)
{
    const MmdbValue record = MmdbValue::text("x");
    const struct {
        const char* first;
        const char* second;
        bool overlaps;
    } cases[] = {
        {"10.0.0.0/8", "10.1.0.0/16", true}, {"10.1.0.0/16", "10.0.0.0/8", true}, {"10.0.0.0/8", "10.0.0.0/8", true},
        {"2001:db8::/32", "2001:db8:1::/48", true}, {"10.0.0.0/8", "11.0.0.0/8", false},
        {"192.0.2.0/25", "192.0.2.128/25", false}, {"10.0.0.0/8", "a00::/8", false},  // the same bits, but one is IPv4
    };
    for (const auto& c : cases) {
        MmdbWriter writer({"Test", "test", 1});
        // Inserted outside the expectations, so a refusal of the first network fails the test
        // instead of passing for the expected overlap.
        writer.insert(IpNetwork::parse(c.first), record);
        if (c.overlaps) {
            // Both networks carry the same record, so equal data does not excuse an overlap.
            EXPECT_THROW(writer.insert(IpNetwork::parse(c.second), record), GeoSourceError)
                << c.first << " " << c.second;
        } else {
            EXPECT_NO_THROW(writer.insert(IpNetwork::parse(c.second), record)) << c.first << " " << c.second;
        }
    }
}

// Texts whose lengths sit on both sides of each step of the size encoding, in a database
// read back by libmaxminddb.
TEST(MmdbWriter, TextsOfEverySizeClassReadBack)
{
    QTemporaryDir dir;
    // Sizes up to 28 fit in the control byte. One extra byte reaches 29 + 255 = 284, two reach 285
    // + 65535 = 65820, and from 65821 on three are needed.
    for (const std::size_t length : {0u, 28u, 29u, 284u, 285u, 65820u, 65821u, 70000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'v');
        MmdbWriter writer({"Test", "test", 1});
        writer.insert(IpNetwork::parse("192.0.2.0/24"),
            MmdbValue::map({{"text", MmdbValue::text(text)}, {"after", MmdbValue::uint32(7)}}));
        const QString path = dir.filePath(QStringLiteral("sizes.mmdb"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(writer.bytes()));
        // Closing flushes what QFile still buffers; the reader is another process and would
        // otherwise find the database cut short.
        file.close();
        auto lookup = [&](const char* key) {
            return runReader(QStringLiteral("mmdblookup"),
                {QStringLiteral("--file"), path, QStringLiteral("--ip"), QStringLiteral("192.0.2.9"),
                    QString::fromLatin1(key)})
                .out.trimmed()
                .toStdString();
        };
        // Compared as a flag: a mismatch of a 70,000-letter text is no readable failure.
        const std::string found = lookup("text");
        EXPECT_TRUE(found == "\"" + text + "\" <utf8_string>") << found.size() << " bytes: " << found.substr(0, 40);
        // The value after the text is found: the text's size was read right.
        EXPECT_EQ(lookup("after"), "7 <uint32>");
    }
}

TEST(ProtoWriter, VarintsOfEveryLengthReadBack)
{
    // A varint byte carries seven bits: 127 takes one byte and 128 two, 16383 two and 16384 three.
    // The largest 64-bit value takes ten.
    const std::uint64_t values[] = {1, 127, 128, 16383, 16384, 4294967295u, 4294967296u, 18446744073709551615u};
    ProtoWriter message;
    for (const std::uint64_t v : values) {
        // All values go under field number 5, so they read back as repeated fields in the order
        // written.
        message.varint(5, v);
    }
    message.varint(6, 0);  // a zero is not written
    // Written last, so it reads back intact only if the varints before it ended where they should.
    message.bytes(7, "tail");
    const ProcessResult r = runReader(QStringLiteral("protoc"), {QStringLiteral("--decode_raw")},
        QByteArray::fromStdString(message.data()));
    // protoc exits with an error when it cannot decode the message, and its output would then not
    // be worth parsing.
    ASSERT_EQ(r.exitCode, 0);
    const auto fields = parseText(r.out);
    // These are pointers into fields, which must stay alive and unchanged while they are used.
    const auto numbers = named(fields, "5");
    // The loop below uses one index for both lists, so their lengths must agree first.
    ASSERT_EQ(numbers.size(), std::size(values));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i]->value, std::to_string(values[i]));
    }
    EXPECT_TRUE(named(fields, "6").empty());
    ASSERT_EQ(named(fields, "7").size(), 1u);
    EXPECT_EQ(named(fields, "7")[0]->value, "tail");
}

}  // namespace
}  // namespace veskar
