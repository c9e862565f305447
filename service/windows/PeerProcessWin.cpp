/*
 * Works out which process and user are behind a TCP connection. Both ends of the socket are read
 * first, the pair is looked up to find the owning process, and that process id then leads to the
 * user's SID. A failure at any step gives no caller rather than a partly filled one.
 */
#include "service/hub/PeerProcess.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Process.h"

// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

namespace veskar::service {

namespace {

std::optional<win32::TcpEnd> endOf(SOCKET socket, bool local)
{
    sockaddr_in address{};
    int size = sizeof address;
    const int rc = local ? getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size)
                         : getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size);
    if (rc != 0 || address.sin_family != AF_INET) {
        return std::nullopt;
    }
    // The address stays in network byte order, while the port is turned into host order.
    return win32::TcpEnd{address.sin_addr.s_addr, ntohs(address.sin_port)};
}

}  // namespace

std::optional<HttpServer::Caller> connectionCaller(HttpServer::NativeSocket socket)
{
    // This end is the listener's address and port; the caller's row in the table runs from
    // the other end to exactly this one.
    const std::optional<win32::TcpEnd> local = endOf(socket, true);
    const std::optional<win32::TcpEnd> peer = endOf(socket, false);
    if (!local || !peer) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> pid = win32::connectionOwner(*peer, *local);
    // Process 0 is no real program; Windows lists it as the owner of connections whose process is
    // gone, such as those in TIME_WAIT.
    if (!pid || *pid == 0) {
        return std::nullopt;
    }
    std::optional<std::string> user = win32::processUserSid(*pid);
    if (!user) {
        return std::nullopt;
    }
    return HttpServer::Caller{std::move(*user), *pid};
}

std::optional<std::string> processExecutable(std::uint32_t pid)
{
    return win32::processImagePath(pid);
}

std::string ownUser()
{
    return win32::currentUserSid();
}

std::string ownExecutablePath()
{
    // Room for the longest extended path, 32767 characters, and its terminator. The returned
    // length excludes the terminator, so the resize leaves just the path, or an empty string when
    // the call fails with 0.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return win32::fromWide(path);
}

}  // namespace veskar::service
