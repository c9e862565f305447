#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace veskar::fuzz {

inline std::string_view view(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

/// Takes the first byte off the input as a choice among `count` ways of reading the rest.
inline unsigned takeChoice(std::string_view& input, unsigned count)
{
    if (input.empty()) {
        return 0;
    }
    const auto choice = static_cast<unsigned char>(input.front()) % count;
    input.remove_prefix(1);
    return choice;
}

/// Splits the input at the first occurrence of `separator` (the rest is empty when there is
/// none), so one input can carry several fields.
inline std::string_view takeField(std::string_view& input, std::string_view separator = "\n--\n")
{
    const auto at = input.find(separator);
    const std::string_view field = input.substr(0, at);
    input = at == std::string_view::npos ? std::string_view() : input.substr(at + separator.size());
    return field;
}

/// Runs `read`; a failure it throws (a refused input) is the expected answer and ends it.
template<class F> void ignoringFailures(F&& read)
{
    try {
        read();
    } catch (const std::exception&) {
    }
}

}  // namespace veskar::fuzz
