/*
 * Identifies the process at the other end of a local socket, and this process itself, from what
 * the kernel reports. User ids are given as decimal text in both cases, so the two can be compared
 * as strings.
 */
#include "service/hub/PeerProcess.h"

#include <sys/socket.h>
#include <unistd.h>

namespace veskar::service {

namespace {

std::optional<std::string> readLink(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts a long target without an error, so a result that fills the whole buffer counts
    // as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(n));
    return target;
}

}  // namespace

std::optional<HttpServer::Caller> connectionCaller(HttpServer::NativeSocket socket)
{
    // The kernel's record of the process that connected, taken when it connected.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer || peer.pid <= 0) {
        return std::nullopt;
    }
    return HttpServer::Caller{std::to_string(peer.uid), static_cast<std::uint32_t>(peer.pid),
        static_cast<std::uint32_t>(peer.gid)};
}

std::optional<std::string> processExecutable(std::uint32_t pid)
{
    return readLink("/proc/" + std::to_string(pid) + "/exe");
}

std::string ownUser()
{
    return std::to_string(::geteuid());
}

// Empty when the link cannot be read, so callers must handle that case.
std::string ownExecutablePath()
{
    return readLink("/proc/self/exe").value_or(std::string());
}

}  // namespace veskar::service
