#pragma once

#include "service/hub/HttpServer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace veskar::service {

/// The process at the other end of a connection the listener accepted, and its user, as the
/// system tells them for that connection: Linux, the kernel's credentials of the Unix socket's
/// peer (the uid as decimal text); Windows, the owner of the TCP table's row that is exactly
/// this connection seen from the other end (both addresses, both ports, established), and the
/// string SID of the user it runs as. Nothing when it cannot be told (the caller is then
/// refused). Cheap: no scan of the processes or of their descriptors.
std::optional<HttpServer::Caller> connectionCaller(HttpServer::NativeSocket socket);

/// Full path of a running process's executable; nothing when it cannot be told.
std::optional<std::string> processExecutable(std::uint32_t pid);

/// The user this program runs as, in the form of `HttpServer::Caller::user`.
std::string ownUser();

/// Full path of this program's executable.
std::string ownExecutablePath();

}  // namespace veskar::service
