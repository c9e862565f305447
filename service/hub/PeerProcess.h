#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veskar::service {

/// Full path of the executable of the process that owns the loopback TCP connection from
/// peerPort to localPort; nothing when it cannot be told (the caller is then refused).
/// Implemented per system (Linux: /proc; Windows: the TCP table).
std::optional<std::string> peerExecutable(std::uint16_t peerPort, std::uint16_t localPort);

/// Full path of this program's executable.
std::string ownExecutablePath();

}  // namespace veskar::service
