#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::win32 {

/// Values under the current user's registry root (HKEY_CURRENT_USER). Key paths and names
/// are UTF-8. Windows only.
namespace UserRegistry {

/// A text value (REG_SZ or REG_EXPAND_SZ, not expanded); nothing when the key or value is
/// missing or holds another type.
std::optional<std::string> readText(std::string_view key, std::string_view name);
/// A binary value; nothing when the key or value is missing or holds another type.
std::optional<std::vector<std::uint8_t>> readBinary(std::string_view key, std::string_view name);
/// A 32-bit number (REG_DWORD); nothing when the key or value is missing or holds another type.
std::optional<std::uint32_t> readNumber(std::string_view key, std::string_view name);
/// Writes a REG_SZ value, creating the key when needed.
bool writeText(std::string_view key, std::string_view name, std::string_view value);
/// Writes a REG_BINARY value, creating the key when needed.
bool writeBinary(std::string_view key, std::string_view name, const std::vector<std::uint8_t>& value);
/// Writes a REG_DWORD value, creating the key when needed.
bool writeNumber(std::string_view key, std::string_view name, std::uint32_t value);
/// Removes the value. True when it is absent afterwards (also when it or its key never existed).
bool removeValue(std::string_view key, std::string_view name);

}  // namespace UserRegistry

}  // namespace veskar::win32
