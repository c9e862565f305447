#pragma once

#include <string>
#include <string_view>

namespace veskar::win32 {

/// UTF-8 to the wide text of the Windows calls (one UTF-16 code unit per wchar_t); malformed
/// sequences become U+FFFD.
std::wstring toWide(std::string_view text);
/// Wide text of the Windows calls (one UTF-16 code unit per wchar_t) to UTF-8; unpaired
/// surrogates become U+FFFD.
std::string fromWide(std::wstring_view text);

}  // namespace veskar::win32
