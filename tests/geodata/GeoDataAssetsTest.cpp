// The geo-data files the application carries, read back with readers that share nothing with
// our writer: mmdblookup (libmaxminddb) for the MaxMind DB files and protoc's schema-free
// decoder for the protobuf lists. What they must hold comes from the committed source list.
#include "ReaderTools.h"

#include "proxycore/ClashCore.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veskar {
namespace {

// Runs as a member initializer of the fixture, so each test parses the list afresh before SetUp. A
// file that does not open records a failure and then leaves empty text, on which the parser
// throws.
nlohmann::json sourceList()
{
    QFile file(QStringLiteral(VESKAR_GEODATA_SOURCES));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return nlohmann::json::parse(file.readAll().toStdString());
}

// The first and the last address of a network, and the addresses just outside it.
struct Range {
    QString first;
    QString last;
    QString before;
    QString after;
};

Range rangeOf(const QString& cidr)
{
    const auto [base, prefix] = QHostAddress::parseSubnet(cidr);
    Q_IPV6ADDR bytes{};
    int size = 16;
    if (base.protocol() == QAbstractSocket::IPv4Protocol) {
        size = 4;
        const quint32 v4 = base.toIPv4Address();
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<quint8>(v4 >> (24 - 8 * i));
        }
    } else {
        bytes = base.toIPv6Address();
    }
    auto text = [size](Q_IPV6ADDR b) {
        if (size == 4) {
            return QHostAddress((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3]).toString();
        }
        return QHostAddress(b).toString();
    };
    // Adds `delta` (+1 or -1) to the address as one big number.
    auto step = [size](Q_IPV6ADDR b, int delta) {
        for (int i = size - 1; i >= 0; --i) {
            const int v = b[i] + delta;
            b[i] = static_cast<quint8>(v & 0xFF);
            if (v >= 0 && v <= 0xFF) {
                break;
            }
        }
        return b;
    };
    Q_IPV6ADDR last = bytes;
    for (int bit = prefix; bit < size * 8; ++bit) {
        last[bit / 8] |= static_cast<quint8>(0x80 >> (bit % 8));
    }
    return {text(bytes), text(last), text(step(bytes, -1)), text(step(last, +1))};
}

class GeoDataAssets : public ::testing::Test {
protected:
    // mmdblookup takes a file path and cannot open a path inside the application's resources, so
    // each shipped file is first copied to the temporary directory under its own name.
    void SetUp() override
    {
        for (const QString& name : ClashCore::geoFileNames()) {
            QFile shipped(QStringLiteral(":/assets/data/") + name);
            // A fatal failure in SetUp also keeps the test body from running, so no reader is
            // pointed at a file that was not copied.
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString() << " is not in the resources";
            QFile out(dir.filePath(name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // The file is flushed and closed when it goes out of scope at the end of this pass,
            // before any reader opens it.
            out.write(shipped.readAll());
        }
    }

    // mmdblookup's answer for `ip` at `path`, without its surrounding blank lines; nothing
    // when the file has no entry for the address.
    std::optional<std::string> lookup(const char* file, const QString& ip, const QStringList& path) const
    {
        QStringList arguments{QStringLiteral("--file"), dir.filePath(QString::fromLatin1(file)), QStringLiteral("--ip"),
            ip};
        arguments.append(path);
        const ProcessResult r = runReader(QStringLiteral("mmdblookup"), arguments);
        // Empty output is the sign of no entry and is taken before the exit code is looked at; the
        // code has to be 0 only when there is an answer.
        if (r.out.trimmed().isEmpty()) {
            return std::nullopt;
        }
        EXPECT_EQ(r.exitCode, 0) << ip.toStdString();
        return r.out.trimmed().toStdString();
    }

    // Whether `ip` lies in any network of the source list's `group`.
    bool listed(const nlohmann::json& group, const QString& ip) const
    {
        for (const auto& entry : group) {
            for (const auto& network : entry["networks"]) {
                // An address is never inside a subnet of the other family, so IPv4 and IPv6
                // networks can stand in the same group.
                if (QHostAddress(ip).isInSubnet(QHostAddress::parseSubnet(QString::fromStdString(network)))) {
                    return true;
                }
            }
        }
        return false;
    }

    QTemporaryDir dir;
    nlohmann::json sources = sourceList();
};

TEST_F(GeoDataAssets, MaxMindFilesDeclareTheirFormat)
{
    for (const char* file : {"geoip.metadb", "ASN.mmdb"}) {
        const ProcessResult r = runReader(QStringLiteral("mmdblookup"),
            {QStringLiteral("--verbose"), QStringLiteral("--file"), dir.filePath(QString::fromLatin1(file)),
                QStringLiteral("--ip"), QStringLiteral("192.0.2.1")});
        EXPECT_EQ(r.exitCode, 0) << file;
        // Runs of white space shrink to one space, so the expected texts do not depend on how the
        // tool aligns its columns.
        const QString out = QString::fromUtf8(r.out).simplified();
        EXPECT_TRUE(out.contains(QStringLiteral("Record size: 24 bits"))) << out.toStdString();
        // An IPv6 search tree can hold IPv4 networks too, which lets one file answer for both
        // families.
        EXPECT_TRUE(out.contains(QStringLiteral("IP version: IPv6"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Binary format: 2.0"))) << out.toStdString();
    }
}

TEST_F(GeoDataAssets, CountryFileAnswersForEveryListedNetworkAndNothingBeside)
{
    const auto& countries = sources["countries"];
    for (const auto& country : countries) {
        // This is the form mmdblookup prints, quotes and type included: code AB is expected as
        // "AB" <utf8_string>. The comparison therefore checks the stored type as well as the text.
        const std::string expected = "\"" + country["code"].get<std::string>() + "\" <utf8_string>";
        for (const auto& network : country["networks"]) {
            const Range range = rangeOf(QString::fromStdString(network));
            SCOPED_TRACE(network.get<std::string>());
            const QStringList path{QStringLiteral("country"), QStringLiteral("iso_code")};
            EXPECT_EQ(lookup("geoip.metadb", range.first, path), expected);
            EXPECT_EQ(lookup("geoip.metadb", range.last, path), expected);
            for (const QString& outside : {range.before, range.after}) {
                if (!listed(countries, outside)) {
                    EXPECT_EQ(lookup("geoip.metadb", outside, path), std::nullopt) << outside.toStdString();
                }
            }
        }
    }
    // With an empty path the whole record is asked for, so this holds only when the address has no
    // record at all. It relies on the source list not covering this address.
    EXPECT_EQ(lookup("geoip.metadb", QStringLiteral("8.8.8.8"), {}), std::nullopt);
}

TEST_F(GeoDataAssets, AsnFileAnswersNumberAndOrganisation)
{
    for (const auto& asn : sources["asns"]) {
        // Number 64500 is expected as 64500 <uint32>, so a number stored with another type fails.
        const std::string number = std::to_string(asn["number"].get<std::uint32_t>()) + " <uint32>";
        const std::string organisation = "\"" + asn["organization"].get<std::string>() + "\" <utf8_string>";
        for (const auto& network : asn["networks"]) {
            const Range range = rangeOf(QString::fromStdString(network));
            SCOPED_TRACE(network.get<std::string>());
            for (const QString& ip : {range.first, range.last}) {
                EXPECT_EQ(lookup("ASN.mmdb", ip, {QStringLiteral("autonomous_system_number")}), number);
                EXPECT_EQ(lookup("ASN.mmdb", ip, {QStringLiteral("autonomous_system_organization")}), organisation);
            }
            for (const QString& outside : {range.before, range.after}) {
                if (!listed(sources["asns"], outside)) {
                    // Asks for the whole record, not one field, so a record that merely lacks the
                    // number would still fail here.
                    EXPECT_EQ(lookup("ASN.mmdb", outside, {}), std::nullopt) << outside.toStdString();
                }
            }
        }
    }
}

// The layout of the two lists, as their readers declare it. protoc reads the files with it;
// without it (--decode_raw) a byte string may pass for a nested message, so values are checked
// with the layout and the bare field numbers without.
constexpr const char* kListsLayout = R"(syntax = "proto3";
message Cidr { bytes ip = 1; uint32 prefix = 2; }
message NetworkEntry { string code = 1; repeated Cidr cidr = 2; }
message NetworkList { repeated NetworkEntry entry = 1; }
message DomainItem { int32 type = 1; string value = 2; }
message DomainEntry { string code = 1; repeated DomainItem domain = 2; }
message DomainList { repeated DomainEntry entry = 1; }
)";

// A resource that does not open gives empty bytes without a failure of its own; it shows later,
// when the number of decoded entries is compared with the source list.
QByteArray shipped(const QString& name)
{
    QFile file(QStringLiteral(":/assets/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each list is decoded twice, raw for its shape and with the layout for its values. Entries and
// items are matched with the source list by position, so the files must keep its order.
class ProtobufLists : public GeoDataAssets {
protected:
    // protoc's reading of a shipped list: with the layout when `message` is given.
    std::vector<TextField> decode(const QString& file, const char* message = nullptr)
    {
        QStringList arguments{QStringLiteral("--decode_raw")};
        if (message) {
            QFile layout(dir.filePath(QStringLiteral("lists.proto")));
            EXPECT_TRUE(layout.open(QIODevice::WriteOnly));
            layout.write(kListsLayout);
            // Closing puts the whole layout on disk before protoc, started below, reads it.
            layout.close();
            // Replaces the raw option instead of adding to it. The proto path is the directory
            // just written to, so the layout can be named without its path.
            arguments = QStringList{QStringLiteral("--decode=") + QString::fromLatin1(message),
                QStringLiteral("--proto_path=") + dir.path(), QStringLiteral("lists.proto")};
        }
        const ProcessResult r = runReader(QStringLiteral("protoc"), arguments, shipped(file));
        EXPECT_EQ(r.exitCode, 0) << file.toStdString();
        return parseText(r.out);
    }

    // The bare wire form: one field 1 message per code, holding the code as field 1 and one
    // field 2 message per item.
    void expectWireShape(const std::vector<TextField>& raw, const nlohmann::json& groups, const char* items)
    {
        // A fatal assertion leaves only this helper, not the test that called it, so the tests
        // check the size of their own decoded list again before indexing.
        ASSERT_EQ(raw.size(), groups.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(raw[i].name, "1");
            ASSERT_TRUE(raw[i].nested);
            const auto code = named(raw[i].fields, "1");
            ASSERT_EQ(code.size(), 1u);
            EXPECT_EQ(code[0]->value, groups[i]["code"]);
            const auto listed = named(raw[i].fields, "2");
            EXPECT_EQ(listed.size(), groups[i][items].size());
            // The extra one is the code field: a group with three items must have exactly four
            // fields.
            EXPECT_EQ(listed.size() + 1, raw[i].fields.size()) << "no other fields";
        }
    }

    // The items of one entry read with the layout, once its code matched the source group's;
    // none when their number differs from the group's.
    static std::vector<const TextField*> itemsOf(const TextField& entry, const nlohmann::json& group,
        const char* itemName, const char* sourceItems)
    {
        const auto code = named(entry.fields, "code");
        EXPECT_EQ(code.size(), 1u);
        if (!code.empty()) {
            EXPECT_EQ(code[0]->value, group["code"]);
        }
        const auto items = named(entry.fields, itemName);
        EXPECT_EQ(items.size(), group[sourceItems].size());
        // Callers index the source items by position in this result. An empty list on a mismatch
        // makes their loops do nothing, so they cannot run past the end of the source; the failure
        // is already recorded above.
        return items.size() == group[sourceItems].size() ? items : std::vector<const TextField*>{};
    }
};

TEST_F(ProtobufLists, NetworkListHoldsEachCodeWithItsNetworks)
{
    const auto& countries = sources["countries"];
    expectWireShape(decode(QStringLiteral("GeoIP.dat")), countries, "networks");
    const auto entries = decode(QStringLiteral("GeoIP.dat"), "NetworkList");
    ASSERT_EQ(entries.size(), countries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto cidrs = itemsOf(entries[i], countries[i], "cidr", "networks");
        for (std::size_t j = 0; j < cidrs.size(); ++j) {
            const auto [address, prefix] =
                QHostAddress::parseSubnet(QString::fromStdString(countries[i]["networks"][j]));
            std::string expected;
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                const quint32 v4 = address.toIPv4Address();
                for (int k = 0; k < 4; ++k) {
                    expected.push_back(static_cast<char>(v4 >> (24 - 8 * k)));
                }
            } else {
                const Q_IPV6ADDR v6 = address.toIPv6Address();
                // The length is given explicitly because an IPv6 address usually contains zero
                // bytes, which would otherwise end the string early.
                expected.assign(reinterpret_cast<const char*>(v6.c), 16);
            }
            SCOPED_TRACE(countries[i]["networks"][j].get<std::string>());
            const auto ip = named(cidrs[j]->fields, "ip");
            const auto length = named(cidrs[j]->fields, "prefix");
            ASSERT_EQ(ip.size(), 1u);
            ASSERT_EQ(length.size(), 1u);
            EXPECT_EQ(ip[0]->value, expected);
            EXPECT_EQ(length[0]->value, std::to_string(prefix));
        }
    }
}

TEST_F(ProtobufLists, DomainListHoldsEachCodeWithTypedEntries)
{
    const auto& sites = sources["sites"];
    expectWireShape(decode(QStringLiteral("GeoSite.dat")), sites, "domains");
    const auto entries = decode(QStringLiteral("GeoSite.dat"), "DomainList");
    ASSERT_EQ(entries.size(), sites.size());
    // The match types as the lists number them; 0 (keyword) is the default and not written.
    const std::vector<std::pair<std::string, std::optional<std::string>>> types{{"keyword:", std::nullopt},
        {"regexp:", "1"}, {"domain:", "2"}, {"full:", "3"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto domains = itemsOf(entries[i], sites[i], "domain", "domains");
        for (std::size_t j = 0; j < domains.size(); ++j) {
            const std::string source = sites[i]["domains"][j];
            SCOPED_TRACE(source);
            std::optional<std::string> type;
            std::string value;
            for (const auto& [prefix, number] : types) {
                // The prefixes exclude one another, so at most one matches: full:example.com gives
                // type 3 and value example.com. A source entry with none of them leaves the value
                // empty, so the comparison below fails unless the list holds an empty value too.
                if (source.starts_with(prefix)) {
                    type = number;
                    value = source.substr(prefix.size());
                }
            }
            const auto typeField = named(domains[j]->fields, "type");
            const auto valueField = named(domains[j]->fields, "value");
            ASSERT_EQ(valueField.size(), 1u);
            EXPECT_EQ(valueField[0]->value, value);
            // For a keyword entry both sides are empty, so the type field has to be absent from
            // the decoded text.
            EXPECT_EQ(typeField.empty() ? std::nullopt : std::optional(typeField[0]->value), type);
        }
    }
}

}  // namespace
}  // namespace veskar
