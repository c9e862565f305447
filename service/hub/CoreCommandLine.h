#pragma once

#include <string>
#include <string_view>

namespace veskar::service {

/// The Windows command line of a core: the path in double quotes, one space, and the
/// argument quoted so that the usual command-line splitting gives it back unchanged.
std::string coreCommandLine(std::string_view path, std::string_view arg);

/// One argument quoted by the usual Windows rules: enclosed in double quotes when empty or
/// holding a blank; inner double quotes escaped with a backslash and the backslashes before
/// them doubled, as are the backslashes before the closing quote.
std::string quoteWindowsArgument(std::string_view arg);

}  // namespace veskar::service
