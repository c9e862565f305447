#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veskar {

/// Builds one protobuf message in the wire format, field by field.
class ProtoWriter {
public:
    /// A varint field (integers, booleans, enumerations); 0 is left out, as proto3 does.
    ProtoWriter& varint(int field, std::uint64_t value);
    /// A length-delimited field: text, bytes or an embedded message.
    ProtoWriter& bytes(int field, std::string_view value);
    ProtoWriter& message(int field, const ProtoWriter& inner) { return bytes(field, inner.data()); }

    const std::string& data() const { return m_data; }

private:
    void raw(std::uint64_t value);

    std::string m_data;
};

}  // namespace veskar
