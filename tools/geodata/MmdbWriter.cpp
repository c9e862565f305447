/*
 * Builds the search tree in memory and turns it into the bytes of the database. insert() stores
 * the record through dataOffset(), then walks the network's bits from node 0, adding nodes where
 * the path is still empty and ending in a slot that holds the record's offset. bytes() then writes
 * the nodes, a separator, the data and the metadata. Slots keep plain indexes and offsets until
 * then, because the final record values depend on the total number of nodes.
 */
#include "MmdbWriter.h"

#include <stdexcept>

namespace veskar {

namespace {

constexpr int kIpv4Depth = 96;
constexpr std::size_t kSeparator = 16;
constexpr std::uint64_t kRecordLimit = 1u << 24;

}  // namespace

MmdbWriter::MmdbWriter(Metadata metadata) : m_metadata(std::move(metadata))
{ }

// Equal records share one copy: the encoded bytes are the key, so a record seen before returns its
// old offset and m_data does not grow.
std::size_t MmdbWriter::dataOffset(const MmdbValue& record)
{
    std::string encoded = record.encode();
    if (const auto it = m_offsets.find(encoded); it != m_offsets.end()) {
        return it->second;
    }
    const std::size_t offset = m_data.size();
    m_data += encoded;
    m_offsets.emplace(std::move(encoded), offset);
    return offset;
}

void MmdbWriter::insert(const IpNetwork& network, const MmdbValue& record)
{
    // IPv4 addresses are looked up as ::a.b.c.d: 96 zero bits lead to their subtree.
    const int lead = network.v4 ? kIpv4Depth : 0;
    const int depth = lead + network.prefix;
    auto bitAt = [&](int i) {
        return i < lead ? 0 : static_cast<int>(network.bit(i - lead));
    };
    const std::size_t offset = dataOffset(record);
    std::size_t node = 0;
    for (int i = 0; i < depth; ++i) {
        Slot& slot = m_nodes[node].children[static_cast<std::size_t>(bitAt(i))];
        const bool last = i == depth - 1;
        if (slot.kind == Slot::Kind::data || (last && slot.kind != Slot::Kind::empty)) {
            throw GeoSourceError("the network " + network.text + " overlaps another one");
        }
        if (last) {
            slot = Slot{Slot::Kind::data, offset};
        } else if (slot.kind == Slot::Kind::node) {
            node = slot.value;
        } else {
            const std::size_t fresh = m_nodes.size();
            slot = Slot{Slot::Kind::node, fresh};
            m_nodes.emplace_back();  // `slot` may dangle from here on
            node = fresh;
        }
    }
}

std::string MmdbWriter::bytes() const
{
    const std::uint64_t nodeCount = m_nodes.size();
    // The sum is above the largest value a record can hold, so staying below the limit means no
    // value loses bits in the three bytes written below.
    if (nodeCount + kSeparator + m_data.size() >= kRecordLimit) {
        throw std::length_error("the geo data is too large for 24-bit records");
    }
    std::string out;
    out.reserve(nodeCount * 6 + kSeparator + m_data.size() + 256);
    auto record = [&](const Slot& slot) {
        // Data pointers count from the start of the tree, in units of records: with 1000 nodes,
        // offset 5 becomes 1000 + 16 + 5 = 1021, written as 00 03 FD.
        const std::uint64_t value = slot.kind == Slot::Kind::node ? slot.value
            : slot.kind == Slot::Kind::data                       ? nodeCount + kSeparator + slot.value
                                                                  : nodeCount;  // no data
        out.push_back(static_cast<char>((value >> 16) & 0xFF));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
        out.push_back(static_cast<char>(value & 0xFF));
    };
    for (const Node& node : m_nodes) {
        record(node.children[0]);
        record(node.children[1]);
    }
    out.append(kSeparator, '\0');
    out += m_data;
    // Readers look for this marker to find where the metadata begins.
    out += "\xAB\xCD\xEFMaxMind.com";
    out += MmdbValue::map({
                              {"binary_format_major_version", MmdbValue::uint16(2)},
                              {"binary_format_minor_version", MmdbValue::uint16(0)},
                              {"build_epoch", MmdbValue::uint64(m_metadata.buildEpoch)},
                              {"database_type", MmdbValue::text(m_metadata.databaseType)},
                              {"description", MmdbValue::map({{"en", MmdbValue::text(m_metadata.description)}})},
                              {"ip_version", MmdbValue::uint16(6)},
                              {"languages", MmdbValue::array({MmdbValue::text("en")})},
                              {"node_count", MmdbValue::uint32(static_cast<std::uint32_t>(nodeCount))},
                              {"record_size", MmdbValue::uint16(24)},
                          })
               .encode();
    return out;
}

}  // namespace veskar
