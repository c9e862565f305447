#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace veskar::standin {

/// The text with its ASCII letters in lower case: host names, header names and the setting
/// values a profile may write in any case.
inline std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace veskar::standin
