/*
 * Answers questions about processes and TCP sockets on Windows, and ends or starts processes.
 * Socket queries take a fresh snapshot of the system's table on each call, and process queries
 * open the process by identifier and close it again, so nothing is cached. `endListenersOf` ties
 * the two together: it finds the owners of a port, then ends those whose executable matches.
 * Elsewhere the system calls are replaced by stubs, while the two image-checking functions at the
 * end are shared by both builds.
 */
#include "platform/win32/Win32Process.h"

#include "platform/win32/WideText.h"

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <shellapi.h>
#include <sddl.h>
// clang-format on
#endif

namespace veskar::win32 {

#ifdef _WIN32

namespace {

// One of the system's TCP tables; empty when it cannot be read.
std::vector<unsigned char> readTcpTable(ULONG family, TCP_TABLE_CLASS tableClass)
{
    DWORD size = 0;
    std::vector<unsigned char> buffer;
    // The first pass has no buffer and only obtains the size, which leaves three passes for
    // reading a table that may still be growing.
    DWORD rc = ERROR_INSUFFICIENT_BUFFER;
    // The table can grow between the size query and the read; retry a few times.
    for (int attempt = 0; attempt < 4 && rc == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(size);
        rc = GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE, family, tableClass, 0);
    }
    if (rc != NO_ERROR) {
        buffer.clear();
    }
    return buffer;
}

// `tcpConnections` copies `dwState` unchanged into its rows, so the portable constant must equal
// the Windows one; a mismatch stops the build.
static_assert(MIB_TCP_STATE_ESTAB == kTcpStateEstablished);

std::uint16_t hostPort(DWORD networkPort)
{
    // The table keeps the port in network byte order in the low 16 bits. On a little-endian
    // machine port 80 (0x0050) arrives as 0x5000, and the swap restores 0x0050.
    return ntohs(static_cast<u_short>(networkPort));
}

// The IPv4 and IPv6 tables differ in layout but name the port and owner fields alike, so one body
// serves both. `Table` must match `family`, because the buffer is reinterpreted without a check.
template<typename Table> void appendListeners(ULONG family, std::vector<TcpListener>& out)
{
    const std::vector<unsigned char> buffer = readTcpTable(family, TCP_TABLE_OWNER_PID_LISTENER);
    if (buffer.empty()) {
        return;
    }
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const auto& row = table->table[i];
        out.push_back({hostPort(row.dwLocalPort), row.dwOwningPid});
    }
}

}  // namespace

std::vector<TcpListener> tcpListeners()
{
    std::vector<TcpListener> out;
    // Both families are appended to one list, so a process listening on IPv4 and IPv6 sockets for
    // the same port has a row for each. If one table cannot be read, the other's rows are still
    // returned.
    appendListeners<MIB_TCPTABLE_OWNER_PID>(AF_INET, out);
    appendListeners<MIB_TCP6TABLE_OWNER_PID>(AF_INET6, out);
    return out;
}

std::vector<TcpConnectionRow> tcpConnections()
{
    std::vector<TcpConnectionRow> rows;
    const std::vector<unsigned char> buffer = readTcpTable(AF_INET, TCP_TABLE_OWNER_PID_ALL);
    if (buffer.empty()) {
        return rows;
    }
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    rows.reserve(table->dwNumEntries);
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        // Only the ports are converted; addresses stay in the network byte order of the table.
        rows.push_back({{row.dwLocalAddr, hostPort(row.dwLocalPort)}, {row.dwRemoteAddr, hostPort(row.dwRemotePort)},
            row.dwState, row.dwOwningPid});
    }
    return rows;
}

std::optional<std::uint32_t> connectionOwner(const TcpEnd& from, const TcpEnd& to)
{
    return ownerOfConnection(tcpConnections(), from, to);
}

std::optional<std::string> processImagePath(std::uint32_t pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return std::nullopt;
    }
    wchar_t path[32768];
    // `length` goes in as the buffer's capacity in characters and comes back as the path's length
    // without its terminator.
    DWORD length = static_cast<DWORD>(std::size(path));
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!ok) {
        return std::nullopt;
    }
    return fromWide(std::wstring_view(path, length));
}

namespace {

// The string SID of the user a process's token names.
std::optional<std::string> tokenUserSid(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return std::nullopt;
    }
    DWORD size = 0;
    // This call is expected to fail; it only reports how many bytes the user record and its SID
    // need.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    // The SID pointer leads into `buffer`, which must therefore outlive the conversion; the token
    // itself may already be closed. When `read` is false the buffer is not touched.
    if (!read || !ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        return std::nullopt;
    }
    std::string sid = fromWide(text);
    // The conversion allocates the text with LocalAlloc, so it is released here, after it has been
    // copied into `sid`.
    LocalFree(text);
    return sid;
}

}  // namespace

std::optional<std::string> processUserSid(std::uint32_t pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return std::nullopt;
    }
    std::optional<std::string> sid = tokenUserSid(process);
    CloseHandle(process);
    return sid;
}

std::string currentUserSid()
{
    // GetCurrentProcess returns a pseudo handle that needs no closing. A failed query gives empty
    // text.
    return tokenUserSid(GetCurrentProcess()).value_or(std::string());
}

bool terminateProcess(std::uint32_t pid)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (!process) {
        return false;
    }
    // The ended process reports exit code 1. Success means termination has begun; the process may
    // take a moment longer to disappear.
    const BOOL ok = TerminateProcess(process, 1);
    CloseHandle(process);
    return ok != FALSE;
}

std::string systemCommandShell()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, static_cast<UINT>(std::size(folder)));
    // Zero means failure, and a length of the buffer size or more means the path did not fit, so
    // in both cases `folder` holds no usable path.
    if (length == 0 || length >= std::size(folder)) {
        return "cmd.exe";
    }
    return fromWide(std::wstring_view(folder, length)) + "\\cmd.exe";
}

std::intptr_t shellExecuteRunas(const std::string& file, const std::string& parameters)
{
    const std::wstring wideFile = toWide(file);
    const std::wstring wideParameters = toWide(parameters);
    const HINSTANCE rc =
        ShellExecuteW(nullptr, L"runas", wideFile.c_str(), wideParameters.c_str(), nullptr, SW_SHOWNORMAL);
    // The HINSTANCE is a status number, not a module: values above 32 mean success, lower ones are
    // error codes.
    return reinterpret_cast<std::intptr_t>(rc);
}

#else

std::vector<TcpListener> tcpListeners()
{
    return {};
}

std::vector<TcpConnectionRow> tcpConnections()
{
    return {};
}

std::optional<std::uint32_t> connectionOwner(const TcpEnd&, const TcpEnd&)
{
    return std::nullopt;
}

std::optional<std::string> processImagePath(std::uint32_t)
{
    return std::nullopt;
}

std::optional<std::string> processUserSid(std::uint32_t)
{
    return std::nullopt;
}

std::string currentUserSid()
{
    return {};
}

bool terminateProcess(std::uint32_t)
{
    return false;
}

std::string systemCommandShell()
{
    return "cmd.exe";
}

std::intptr_t shellExecuteRunas(const std::string&, const std::string&)
{
    return 0;
}

#endif

bool endProcessIfImage(std::uint32_t pid, const std::string& expectedImage)
{
    const auto image = processImagePath(pid);
    // An image path that cannot be read counts as a mismatch, so the process is left running.
    if (!image || !sameExecutable(*image, expectedImage)) {
        return false;
    }
    return terminateProcess(pid);
}

std::vector<std::uint32_t> endListenersOf(std::uint16_t port, const std::string& expectedImage)
{
    std::vector<std::uint32_t> ended;
    // The port's owners come from one snapshot, so listeners that appear during the loop are not
    // seen. A process that does not match or cannot be ended is left out of the result.
    for (std::uint32_t pid : ownersOfPort(tcpListeners(), port)) {
        if (endProcessIfImage(pid, expectedImage)) {
            ended.push_back(pid);
        }
    }
    return ended;
}

}  // namespace veskar::win32
