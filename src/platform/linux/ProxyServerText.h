#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace veskar {

/// The "host:port" text of a proxy server in `SystemProxySetting` and the host and port that
/// the desktops store apart.
namespace ProxyServerText {

/// The host (without the brackets of an IPv6 address) and the port; port 0 when none or no
/// valid one is written.
std::pair<std::string, int> split(std::string_view server);

/// "host:port", "[v6 address]:port"; empty when the host is empty.
std::string join(std::string_view host, int port);

}  // namespace ProxyServerText

}  // namespace veskar
