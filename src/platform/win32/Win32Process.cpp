#include "platform/win32/Win32Process.h"

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <shellapi.h>
// clang-format on
#endif

namespace veskar::win32 {

#ifdef _WIN32

namespace {

std::wstring toWide(const std::string& text)
{
    if (text.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string toUtf8(const wchar_t* text, int length)
{
    if (length <= 0) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

template<typename Table, typename Row>
void appendListeners(ULONG family, std::vector<TcpListener>& out)
{
    DWORD size = 0;
    std::vector<unsigned char> buffer;
    DWORD rc = ERROR_INSUFFICIENT_BUFFER;
    // The table can grow between the size query and the read; retry a few times.
    for (int attempt = 0; attempt < 4 && rc == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(size);
        rc = GetExtendedTcpTable(buffer.empty() ? nullptr : buffer.data(), &size, FALSE, family,
            TCP_TABLE_OWNER_PID_LISTENER, 0);
    }
    if (rc != NO_ERROR) {
        return;
    }
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const Row& row = table->table[i];
        out.push_back({ntohs(static_cast<u_short>(row.dwLocalPort)), row.dwOwningPid});
    }
}

}  // namespace

std::vector<TcpListener> tcpListeners()
{
    std::vector<TcpListener> out;
    appendListeners<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(AF_INET, out);
    appendListeners<MIB_TCP6TABLE_OWNER_PID, MIB_TCP6ROW_OWNER_PID>(AF_INET6, out);
    return out;
}

std::optional<std::string> processImagePath(std::uint32_t pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return std::nullopt;
    }
    wchar_t path[32768];
    DWORD length = static_cast<DWORD>(std::size(path));
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!ok) {
        return std::nullopt;
    }
    return toUtf8(path, static_cast<int>(length));
}

bool terminateProcess(std::uint32_t pid)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (!process) {
        return false;
    }
    const BOOL ok = TerminateProcess(process, 1);
    CloseHandle(process);
    return ok != FALSE;
}

std::string systemCommandShell()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, static_cast<UINT>(std::size(folder)));
    if (length == 0 || length >= std::size(folder)) {
        return "cmd.exe";
    }
    return toUtf8(folder, static_cast<int>(length)) + "\\cmd.exe";
}

std::intptr_t shellExecuteRunas(const std::string& file, const std::string& parameters)
{
    const std::wstring wideFile = toWide(file);
    const std::wstring wideParameters = toWide(parameters);
    const HINSTANCE rc = ShellExecuteW(nullptr, L"runas", wideFile.c_str(),
        wideParameters.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(rc);
}

#else

std::vector<TcpListener> tcpListeners()
{
    return {};
}

std::optional<std::string> processImagePath(std::uint32_t)
{
    return std::nullopt;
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
    if (!image || !sameExecutable(*image, expectedImage)) {
        return false;
    }
    return terminateProcess(pid);
}

std::vector<std::uint32_t> endListenersOf(std::uint16_t port, const std::string& expectedImage)
{
    std::vector<std::uint32_t> ended;
    for (std::uint32_t pid : ownersOfPort(tcpListeners(), port)) {
        if (endProcessIfImage(pid, expectedImage)) {
            ended.push_back(pid);
        }
    }
    return ended;
}

}  // namespace veskar::win32
