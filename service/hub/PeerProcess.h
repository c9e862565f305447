#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veskar::service {

/// Full path of the executable of the process that owns the loopback TCP connection from
/// peerPort to localPort; nothing when it cannot be told (the caller is then refused).
/// Implemented per system (Linux: /proc; Windows: the TCP table).
std::optional<std::string> peerExecutable(std::uint16_t peerPort, std::uint16_t localPort);

/// The user that owns the loopback TCP connection from peerPort to localPort, as the system's
/// table of connections records it: Linux, the socket's uid as decimal text; Windows, the
/// string SID of the user the owning process runs as. Nothing when it cannot be told (the
/// caller is then refused). Cheap: no scan of the processes.
std::optional<std::string> peerUser(std::uint16_t peerPort, std::uint16_t localPort);

/// The user this program runs as, in the form of `peerUser`.
std::string ownUser();

/// Full path of this program's executable.
std::string ownExecutablePath();

}  // namespace veskar::service
