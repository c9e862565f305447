#pragma once

#include "platform/win32/InternetProxyOptions.h"

#include <optional>

namespace veskar::win32 {

/// The current user's WinINet proxy options. Windows only.
namespace InternetProxy {

/// The options of the local network connection; nothing when they cannot be read.
std::optional<InternetProxyOptions> read();

/// Writes the options for the local network connection and every dial-up and VPN entry of the
/// user's phone book, then tells running programs that the setting changed. True only when
/// every connection took them.
bool write(const InternetProxyOptions& options);

}  // namespace InternetProxy

}  // namespace veskar::win32
