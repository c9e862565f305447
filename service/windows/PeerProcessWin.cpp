#include "service/hub/PeerProcess.h"

#include "service/windows/WinText.h"

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <vector>

namespace veskar {

namespace {

constexpr DWORD kLoopback = 0x0100007F; // 127.0.0.1 in network byte order

DWORD networkPort(std::uint16_t port)
{
    return htons(port);
}

std::optional<DWORD> connectionOwner(std::uint16_t from, std::uint16_t to)
{
    std::vector<unsigned char> buffer;
    DWORD size = 0;
    DWORD result = ERROR_INSUFFICIENT_BUFFER;
    // The table can grow between the two calls.
    for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(size);
        result = GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE,
            AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    }
    if (result != NO_ERROR) {
        return std::nullopt;
    }
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        if (row.dwLocalAddr == kLoopback && row.dwRemoteAddr == kLoopback
            && (row.dwLocalPort & 0xFFFF) == networkPort(from)
            && (row.dwRemotePort & 0xFFFF) == networkPort(to) && row.dwOwningPid != 0) {
            return row.dwOwningPid;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> peerExecutable(std::uint16_t peerPort, std::uint16_t localPort)
{
    const std::optional<DWORD> pid = connectionOwner(peerPort, localPort);
    if (!pid) {
        return std::nullopt;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *pid);
    if (!process) {
        return std::nullopt;
    }
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path.data(), &length);
    CloseHandle(process);
    if (!ok) {
        return std::nullopt;
    }
    path.resize(length);
    return fromWide(path);
}

std::string ownExecutablePath()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return fromWide(path);
}

}  // namespace veskar
