#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace veskar {

/// A source entry that cannot be used; the message names the entry.
class GeoSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One network of the source list, "address/prefix" with no host bits set.
struct IpNetwork {
    bool v4 = false;
    /// The address bytes: the first 4 for IPv4, all 16 for IPv6.
    std::array<std::uint8_t, 16> address{};
    int prefix = 0;
    /// As written in the source list.
    std::string text;

    /// Throws GeoSourceError for text that is no network in CIDR form.
    static IpNetwork parse(const std::string& text);
    int addressBits() const { return v4 ? 32 : 128; }
    /// Bit `index` of the address, counted from the most significant.
    bool bit(int index) const { return (address[static_cast<std::size_t>(index / 8)] >> (7 - index % 8)) & 1; }
    bool operator==(const IpNetwork&) const = default;
};

}  // namespace veskar
