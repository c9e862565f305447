#pragma once

#include <cstddef>
#include <string_view>

namespace veskar::service {

/// Whether two texts are equal when ASCII letters are compared without regard to case (header
/// names, media types, host names and Windows file names); other bytes must match exactly.
inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace veskar::service
