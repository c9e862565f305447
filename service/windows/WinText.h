#pragma once

#include <string>

namespace veskar::service {

/// The system's message for a Windows error code, without its line break, and the code:
/// "Access is denied. (os error 5)".
std::string describeWinError(unsigned long code);

}  // namespace veskar::service
