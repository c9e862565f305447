#pragma once

#include "IpNetwork.h"
#include "MmdbValue.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace veskar {

/// Writes a MaxMind DB file (format 2.0): an IPv6 search tree with 24-bit records, IPv4
/// networks placed under ::/96, a data section holding each distinct record once, and the
/// metadata.
class MmdbWriter {
public:
    struct Metadata {
        std::string databaseType;
        /// The English description.
        std::string description;
        /// Seconds since the epoch; readers refuse 0.
        std::uint64_t buildEpoch = 1;
    };

    explicit MmdbWriter(Metadata metadata);

    /// Maps every address of `network` to `record`. Throws GeoSourceError when the network
    /// overlaps one inserted before (which one wins would otherwise depend on the order).
    void insert(const IpNetwork& network, const MmdbValue& record);
    /// The whole file.
    std::string bytes() const;

private:
    struct Slot {
        enum class Kind { empty, node, data };
        Kind kind = Kind::empty;
        /// The node's index, or the record's offset in the data section.
        std::size_t value = 0;
    };
    struct Node {
        std::array<Slot, 2> children;
    };

    std::size_t dataOffset(const MmdbValue& record);

    Metadata m_metadata;
    /// The root is node 0; a node's number in the file is its index.
    std::vector<Node> m_nodes{Node{}};
    std::string m_data;
    std::map<std::string, std::size_t> m_offsets;
};

}  // namespace veskar
