#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace veskar {

/// A value of a MaxMind DB data section, with the exact type the format stores it as.
class MmdbValue {
public:
    static MmdbValue text(std::string value);
    static MmdbValue uint16(std::uint16_t value);
    static MmdbValue uint32(std::uint32_t value);
    static MmdbValue uint64(std::uint64_t value);
    static MmdbValue map(std::vector<std::pair<std::string, MmdbValue>> entries);
    static MmdbValue array(std::vector<MmdbValue> items);

    /// The value's bytes in the data section's encoding (no pointers).
    std::string encode() const;

private:
    enum class Type { text = 2, uint16 = 5, uint32 = 6, map = 7, uint64 = 9, array = 11 };

    static MmdbValue number(Type type, std::uint64_t value);
    void encodeInto(std::string& out) const;

    Type m_type = Type::text;
    std::string m_text;
    std::uint64_t m_number = 0;
    std::vector<std::pair<std::string, MmdbValue>> m_entries;
    std::vector<MmdbValue> m_items;
};

}  // namespace veskar
