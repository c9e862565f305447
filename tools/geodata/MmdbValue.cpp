/*
 * Builds typed values through the static factories and turns them into the bytes of a MaxMind DB
 * data section. encode() starts an empty string and encodeInto() appends to it: first the control
 * bytes from control(), then the content, calling itself for the items of maps and arrays. The
 * numbers of the Type enumerators go into the output, so they belong to the format.
 */
#include "MmdbValue.h"

#include <stdexcept>

namespace veskar {

namespace {

// The control byte: the type in the top three bits (0 and an extra byte for the extended
// types), then the size, itself extended by one to three bytes when it is 29 or more.
void control(std::string& out, int type, std::size_t size)
{
    // Only types up to 7 fit the three bits. uint64 (9) and array (11) put 0 there and add a byte
    // with the type less 7, so 2 and 4.
    const bool extended = type > 7;
    std::uint8_t first = static_cast<std::uint8_t>((extended ? 0 : type) << 5);
    std::string sizeBytes;
    // A text of 5 bytes needs no size byte: its control byte is 2 << 5 | 5, or 0x45.
    if (size < 29) {
        first |= static_cast<std::uint8_t>(size);
    } else if (size < 29 + 256) {
        // Each longer form starts counting where the shorter one ends: 29 is stored as a size byte
        // of 0 and 284 as 255.
        first |= 29;
        sizeBytes.push_back(static_cast<char>(size - 29));
    } else if (size < 285 + 65536) {
        first |= 30;
        // A size of 1000 leaves 715, stored as the bytes 0x02 and 0xCB.
        const std::size_t rest = size - 285;
        sizeBytes.push_back(static_cast<char>(rest >> 8));
        sizeBytes.push_back(static_cast<char>(rest & 0xFF));
    } else if (size < 65821 + (1u << 24)) {
        first |= 31;
        const std::size_t rest = size - 65821;
        sizeBytes.push_back(static_cast<char>(rest >> 16));
        sizeBytes.push_back(static_cast<char>((rest >> 8) & 0xFF));
        sizeBytes.push_back(static_cast<char>(rest & 0xFF));
    } else {
        throw std::length_error("a MaxMind DB value is too large");
    }
    // Readers expect the control byte, then the extended type, then the size bytes, which is why
    // those were collected separately.
    out.push_back(static_cast<char>(first));
    if (extended) {
        out.push_back(static_cast<char>(type - 7));
    }
    out += sizeBytes;
}

}  // namespace

MmdbValue MmdbValue::text(std::string value)
{
    MmdbValue v;
    v.m_type = Type::text;
    v.m_text = std::move(value);
    return v;
}

MmdbValue MmdbValue::number(Type type, std::uint64_t value)
{
    MmdbValue v;
    v.m_type = type;
    v.m_number = value;
    return v;
}

MmdbValue MmdbValue::uint16(std::uint16_t value)
{
    return number(Type::uint16, value);
}

MmdbValue MmdbValue::uint32(std::uint32_t value)
{
    return number(Type::uint32, value);
}

MmdbValue MmdbValue::uint64(std::uint64_t value)
{
    return number(Type::uint64, value);
}

MmdbValue MmdbValue::map(std::vector<std::pair<std::string, MmdbValue>> entries)
{
    MmdbValue v;
    v.m_type = Type::map;
    v.m_entries = std::move(entries);
    return v;
}

MmdbValue MmdbValue::array(std::vector<MmdbValue> items)
{
    MmdbValue v;
    v.m_type = Type::array;
    v.m_items = std::move(items);
    return v;
}

std::string MmdbValue::encode() const
{
    std::string out;
    encodeInto(out);
    return out;
}

void MmdbValue::encodeInto(std::string& out) const
{
    const int type = static_cast<int>(m_type);
    switch (m_type) {
    case Type::text:
        control(out, type, m_text.size());
        out += m_text;
        break;
    case Type::uint16:
    case Type::uint32:
    case Type::uint64: {
        // Unsigned integers take as few big-endian bytes as they need (none for 0).
        std::string bytes;
        // Takes the lowest byte first and puts each next one in front: 300 becomes 0x01 0x2C with
        // a size of 2.
        for (std::uint64_t rest = m_number; rest != 0; rest >>= 8) {
            bytes.insert(bytes.begin(), static_cast<char>(rest & 0xFF));
        }
        control(out, type, bytes.size());
        out += bytes;
        break;
    }
    case Type::map:
        // The size of a map is its number of pairs, not of bytes; each key is written as a full
        // text value before its own value, in the order given.
        control(out, type, m_entries.size());
        for (const auto& [key, value] : m_entries) {
            text(key).encodeInto(out);
            value.encodeInto(out);
        }
        break;
    case Type::array:
        // Counts items, not bytes; each item carries its own type and size.
        control(out, type, m_items.size());
        for (const MmdbValue& item : m_items) {
            item.encodeInto(out);
        }
        break;
    }
}

}  // namespace veskar
