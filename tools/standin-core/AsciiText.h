#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace veskar::standin {

/// The text with its ASCII letters in lower case: host names, header names and the setting
/// values a profile may write in any case.
inline std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The text without the spaces and tabs around it.
inline std::string trim(std::string_view text)
{
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace veskar::standin
