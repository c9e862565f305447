/*
 * Converts between UTF-8 and wide text by way of `char16_t` strings, copying code units one for
 * one, so surrogate pairs pass through as two units.
 */
#include "platform/win32/WideText.h"

#include "brand/Brand.h"

namespace veskar::win32 {

std::wstring toWide(std::string_view text)
{
    const std::u16string units = utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

std::string fromWide(std::wstring_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (const wchar_t unit : text) {
        units.push_back(static_cast<char16_t>(unit));
    }
    return utf16ToUtf8(units);
}

}  // namespace veskar::win32
