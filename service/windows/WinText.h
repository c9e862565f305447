#pragma once

#include <string>
#include <string_view>

namespace veskar {

/// UTF-8 to UTF-16 for the wide Windows calls.
std::wstring toWide(std::string_view text);
/// UTF-16 from Windows to UTF-8.
std::string fromWide(std::wstring_view text);
/// The system's message for a Windows error code, without its line break, and the code:
/// "Access is denied. (os error 5)".
std::string describeWinError(unsigned long code);

}  // namespace veskar
