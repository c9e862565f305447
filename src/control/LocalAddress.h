#pragma once

#include <QString>

namespace veskar {

/// The machine's own address on the local network.
namespace LocalAddress {

/// The machine's preferred local address (Wi-Fi and Ethernet first, IPv4 first), or "".
QString preferredIp();

}  // namespace LocalAddress

}  // namespace veskar
