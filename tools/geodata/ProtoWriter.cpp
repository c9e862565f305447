/*
 * Appends fields to one buffer, each as a key and its value.
 */
#include "ProtoWriter.h"

namespace veskar {

namespace {

constexpr int kVarint = 0;
constexpr int kLengthDelimited = 2;

}  // namespace

void ProtoWriter::raw(std::uint64_t value)
{
    // Seven bits go into each byte, lowest first, and the high bit says that more follow: 300
    // becomes AC 02.
    while (value >= 0x80) {
        m_data.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    m_data.push_back(static_cast<char>(value));
}

ProtoWriter& ProtoWriter::varint(int field, std::uint64_t value)
{
    if (value != 0) {
        raw(static_cast<std::uint64_t>(field) << 3 | kVarint);
        raw(value);
    }
    return *this;
}

ProtoWriter& ProtoWriter::bytes(int field, std::string_view value)
{
    // Unlike a zero varint, an empty value is still written, with length 0.
    raw(static_cast<std::uint64_t>(field) << 3 | kLengthDelimited);
    raw(value.size());
    m_data.append(value);
    return *this;
}

}  // namespace veskar
