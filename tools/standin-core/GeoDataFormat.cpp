/*
 * Walks downloaded geo data from front to back and reports the first problem as text, or an empty
 * string when there is none. checkGeoData picks the walker: the two coded lists share
 * checkCodedList and differ only in the item check passed to it, while the database kinds go
 * through checkMmdb. The readers consume a string_view by moving its start, so nothing is copied
 * and every view they return points into the caller's bytes.
 */
#include "GeoDataFormat.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace veskar::standin {
namespace {

// --- protobuf wire format ---

struct ProtoField {
    std::uint64_t number = 0;
    int wire = 0;
    // Set only for wire type 0, as bytes is only for wire type 2. The loops below reuse one
    // ProtoField, so an older value can remain and wire must be checked before either is used.
    std::uint64_t varint = 0;
    std::string_view bytes;
};

bool readVarint(std::string_view& in, std::uint64_t& value)
{
    value = 0;
    // Each byte adds seven bits, lowest group first, and a set top bit means more follow. AC 02
    // gives 44 + (2 << 7) = 300. The shift limit allows ten bytes at most; a longer number, or
    // input that ends midway, is refused.
    for (int shift = 0; shift < 64 && !in.empty(); shift += 7) {
        const auto byte = static_cast<std::uint8_t>(in.front());
        in.remove_prefix(1);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the next field; false when the bytes are no sound wire format.
bool readField(std::string_view& in, ProtoField& field)
{
    std::uint64_t key = 0;
    // The key packs the field number above three bits of wire type: 0x12 is field 2 with wire type
    // 2. Field number 0 is not valid in protobuf.
    if (!readVarint(in, key) || (key >> 3) == 0) {
        return false;
    }
    field.number = key >> 3;
    field.wire = static_cast<int>(key & 7);
    switch (field.wire) {
    case 0:
        return readVarint(in, field.varint);
    case 1:
    case 5: {
        const std::size_t size = field.wire == 1 ? 8 : 4;
        if (in.size() < size) {
            return false;
        }
        // Fixed-size values are stepped over without being kept, since no check here needs them.
        in.remove_prefix(size);
        return true;
    }
    case 2: {
        std::uint64_t size = 0;
        // The size is compared while still 64 bits wide, so the casts below cannot cut off a
        // larger number.
        if (!readVarint(in, size) || size > in.size()) {
            return false;
        }
        field.bytes = in.substr(0, static_cast<std::size_t>(size));
        in.remove_prefix(static_cast<std::size_t>(size));
        return true;
    }
    default:
        return false;
    }
}

// One item of a list entry (a network or a domain); "" when sound.
using ItemCheck = std::string (*)(std::string_view item);

std::string checkNetwork(std::string_view item)
{
    // Fields may come in any order and unknown ones are skipped, so the values are collected first
    // and judged after the loop. A repeated field overrides the earlier one.
    std::optional<std::size_t> addressSize;
    std::uint64_t prefix = 0;
    for (ProtoField field; !item.empty();) {
        if (!readField(item, field)) {
            return "a network is cut short";
        }
        if (field.number == 1 && field.wire == 2) {
            addressSize = field.bytes.size();
        } else if (field.number == 2 && field.wire == 0) {
            prefix = field.varint;
        }
    }
    // An unset optional differs from both sizes, so a missing address fails here too and the
    // dereference below has a value.
    if (addressSize != 4 && addressSize != 16) {
        return "a network has no IPv4 or IPv6 address";
    }
    // The address size is in bytes and the prefix in bits: 4 bytes allow up to 32, 16 bytes up to
    // 128. A prefix that is left out counts as 0.
    if (prefix > *addressSize * 8) {
        return "a network's prefix is longer than its address";
    }
    return {};
}

std::string checkDomain(std::string_view item)
{
    bool hasValue = false;
    // A type that is left out counts as 0, the value protobuf omits when writing.
    std::uint64_t type = 0;
    for (ProtoField field; !item.empty();) {
        if (!readField(item, field)) {
            return "a domain is cut short";
        }
        if (field.number == 1 && field.wire == 0) {
            type = field.varint;
        } else if (field.number == 2 && field.wire == 2) {
            hasValue = !field.bytes.empty();
        }
    }
    if (!hasValue) {
        return "a domain has no value";
    }
    if (type > 3) {  // plain, regular expression, domain, full
        return "a domain has an unknown match type";
    }
    return {};
}

// Both lists: entries (field 1), each a code (field 1) and items (field 2).
std::string checkCodedList(std::string_view bytes, ItemCheck checkItem)
{
    std::size_t entries = 0;
    for (ProtoField entry; !bytes.empty();) {
        if (!readField(bytes, entry) || entry.number != 1 || entry.wire != 2) {
            return "it is no list of codes";
        }
        bool hasCode = false;
        // The inner loop eats up entry.bytes itself; the next readField on the outer list sets it
        // anew.
        for (ProtoField field; !entry.bytes.empty();) {
            if (!readField(entry.bytes, field)) {
                return "an entry is cut short";
            }
            if (field.number == 1 && field.wire == 2) {
                hasCode = !field.bytes.empty();
            } else if (field.number == 2) {
                if (field.wire != 2) {
                    return "an entry's item is no message";
                }
                // The first bad item ends the whole check, and its message is passed on unchanged.
                if (auto error = checkItem(field.bytes); !error.empty()) {
                    return error;
                }
            }
        }
        // Tested only after all fields are read, because the code may follow the items. An entry
        // with a code but no items passes.
        if (!hasCode) {
            return "an entry has no code";
        }
        ++entries;
    }
    return entries == 0 ? "it holds no entries" : std::string();
}

// --- MaxMind DB ---

constexpr std::string_view kMetadataMarker{"\xAB\xCD\xEFMaxMind.com", 14};
// Readers look for the metadata only this far from the end.
constexpr std::size_t kMetadataSearch = 128 * 1024;
constexpr std::size_t kDataSeparator = 16;
// Bounds the recursion of MmdbReader::read, so deeply nested input fails instead of using up the
// stack.
constexpr int kMaxDepth = 16;

struct MmdbValue {
    int type = 0;
    // Filled for integers and booleans only. Maps and arrays leave both this and text empty.
    std::uint64_t number = 0;
    std::string_view text;
};

// Reads one value of the data format; maps and arrays are walked (and `visit` sees the
// top-level map's entries), pointers are refused: the metadata holds none.
class MmdbReader {
public:
    explicit MmdbReader(std::string_view in) : m_in(in) { }

    // Takes one value, with everything nested in it, off the front of m_in. The outermost call
    // must pass depth 0, since that is what fills m_top. After a false result the position is
    // somewhere inside the broken value, so the reader should not be used further.
    bool read(MmdbValue& value, int depth)
    {
        if (depth > kMaxDepth || m_in.empty()) {
            return false;
        }
        const auto control = static_cast<std::uint8_t>(m_in.front());
        m_in.remove_prefix(1);
        // The top three bits hold the type and the low five the size. Type 0 means the next byte
        // holds the type less 7: 01 07 is type 14, a boolean, with size 1.
        int type = control >> 5;
        if (type == 0) {
            if (m_in.empty()) {
                return false;
            }
            type = 7 + static_cast<std::uint8_t>(m_in.front());
            m_in.remove_prefix(1);
        }
        if (type == 1 || type > 15) {
            return false;
        }
        std::size_t size = control & 0x1F;
        // Low values 29, 30 and 31 announce one, two or three further size bytes, added to a base.
        // For 5D 0A the type is 2 and the size 29 + 10 = 39.
        if (size >= 29) {
            const std::size_t extra = size - 28;
            static constexpr std::size_t bases[] = {29, 285, 65821};
            if (m_in.size() < extra) {
                return false;
            }
            std::size_t rest = 0;
            for (std::size_t i = 0; i < extra; ++i) {
                rest = (rest << 8) | static_cast<std::uint8_t>(m_in[i]);
            }
            m_in.remove_prefix(extra);
            size = bases[extra - 1] + rest;
        }
        value = MmdbValue{type, 0, {}};
        switch (type) {
        case 7:  // map
            // For a map the size counts pairs, not bytes. A count larger than the input holds
            // fails at the first read past the end.
            for (std::size_t i = 0; i < size; ++i) {
                MmdbValue key;
                MmdbValue item;
                if (!read(key, depth + 1) || key.type != 2 || !read(item, depth + 1)) {
                    return false;
                }
                // Keys of nested maps are left out, so they cannot be mistaken for metadata fields
                // of the same name.
                if (depth == 0) {
                    m_top.emplace_back(key.text, item);
                }
            }
            return true;
        case 11:  // array
            for (std::size_t i = 0; i < size; ++i) {
                MmdbValue item;
                if (!read(item, depth + 1)) {
                    return false;
                }
            }
            return true;
        case 14:  // boolean: the size is the value
            value.number = size;
            return true;
        default:
            break;
        }
        if (m_in.size() < size) {
            return false;
        }
        const std::string_view payload = m_in.substr(0, size);
        m_in.remove_prefix(size);
        if (type == 5 || type == 6 || type == 8 || type == 9) {  // unsigned and signed integers
            // A longer integer would push its first bytes out of the 64-bit number. Shorter ones
            // are big-endian: 01 2C gives 300.
            if (size > 8) {
                return false;
            }
            for (char c : payload) {
                value.number = (value.number << 8) | static_cast<std::uint8_t>(c);
            }
        }
        value.text = payload;
        return true;
    }

    std::optional<MmdbValue> top(std::string_view key) const
    {
        // With duplicate keys the first one wins.
        for (const auto& [name, value] : m_top) {
            if (name == key) {
                return value;
            }
        }
        return std::nullopt;
    }

private:
    std::string_view m_in;
    std::vector<std::pair<std::string_view, MmdbValue>> m_top;
};

std::string checkMmdb(std::string_view bytes)
{
    // The comparison keeps the subtraction from wrapping round for files shorter than the search
    // range.
    const std::size_t from = bytes.size() > kMetadataSearch ? bytes.size() - kMetadataSearch : 0;
    // The last marker counts, because the same bytes could also occur earlier in the data.
    const std::size_t marker = bytes.rfind(kMetadataMarker);
    if (marker == std::string_view::npos || marker < from) {
        return "it is no MaxMind DB file";
    }
    MmdbReader reader(bytes.substr(marker + kMetadataMarker.size()));
    MmdbValue metadata;
    if (!reader.read(metadata, 0) || metadata.type != 7) {
        return "its metadata cannot be read";
    }
    auto number = [&](std::string_view key) -> std::optional<std::uint64_t> {
        auto value = reader.top(key);
        // Only the unsigned types pass. A field that is absent or of another type gives no value,
        // and the comparisons below treat that as a failure.
        if (!value || (value->type != 5 && value->type != 6 && value->type != 9)) {
            return std::nullopt;
        }
        return value->number;
    };
    const auto major = number("binary_format_major_version");
    const auto nodes = number("node_count");
    const auto recordSize = number("record_size");
    const auto ipVersion = number("ip_version");
    const auto databaseType = reader.top("database_type");
    if (major != 2u || !nodes || *nodes == 0 || !databaseType || databaseType->type != 2) {
        return "its metadata is not that of a MaxMind DB file of format 2";
    }
    if (recordSize != 24u && recordSize != 28u && recordSize != 32u) {
        return "its record size is not 24, 28 or 32 bits";
    }
    if (ipVersion != 4u && ipVersion != 6u) {
        return "its IP version is not 4 or 6";
    }
    // The search tree and the data section's separator must fit before the metadata.
    if (*nodes > marker / (*recordSize / 4)) {
        return "its search tree is larger than the file";
    }
    // A node holds two records, so it takes recordSize / 4 bytes: 1000 nodes of 28 bits need 7000.
    // The division above has already bounded the node count, so this product cannot overflow.
    const std::size_t treeSize = static_cast<std::size_t>(*nodes * *recordSize / 4);
    if (treeSize + kDataSeparator > marker) {
        return "its search tree is larger than the file";
    }
    // The size check before this ensures that all 16 separator bytes exist and that substr starts
    // within the file.
    if (bytes.substr(treeSize, kDataSeparator).find_first_not_of('\0') != std::string_view::npos) {
        return "its data section does not follow the search tree";
    }
    return {};
}

}  // namespace

std::string checkGeoData(const std::string& type, std::string_view bytes)
{
    if (bytes.empty()) {
        return "the file is empty";
    }
    if (type == "GeoIp") {
        return checkCodedList(bytes, checkNetwork);
    }
    if (type == "GeoSite") {
        return checkCodedList(bytes, checkDomain);
    }
    // Both kinds share one format and are not told apart: database_type only has to be text.
    if (type == "MMDB" || type == "ASN") {
        return checkMmdb(bytes);
    }
    return "unknown geo-data type " + type;
}

}  // namespace veskar::standin
