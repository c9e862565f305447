#pragma once

#include "platform/win32/HelperServiceCommands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veskar::win32 {

/// Every listening TCP socket (IPv4 and IPv6) with its owning process, from the system's TCP
/// table. Empty when the table cannot be read or on systems other than Windows.
std::vector<TcpListener> tcpListeners();

/// Every IPv4 TCP connection and listener with its owning process, from the system's TCP
/// table. Empty when the table cannot be read or on systems other than Windows.
std::vector<TcpConnectionRow> tcpConnections();

/// The owner of the established IPv4 TCP connection from `from` to `to` (see
/// `ownerOfConnection`), or nothing when there is none, the table cannot be read, or on
/// systems other than Windows.
std::optional<std::uint32_t> connectionOwner(const TcpEnd& from, const TcpEnd& to);

/// The full path of a running process's executable (UTF-8), or nothing when the process does
/// not exist or cannot be queried.
std::optional<std::string> processImagePath(std::uint32_t pid);

/// The string SID ("S-1-5-...") of the user a running process runs as, or nothing when the
/// process cannot be queried or on systems other than Windows.
std::optional<std::string> processUserSid(std::uint32_t pid);

/// The string SID of the user this program runs as; empty on systems other than Windows.
std::string currentUserSid();

/// Ends the process at once. False when it could not be opened or ended.
bool terminateProcess(std::uint32_t pid);

/// Ends every process listening on the port whose executable is `expectedImage`; listeners of
/// any other program are left alone. Returns the identifiers that were ended.
std::vector<std::uint32_t> endListenersOf(std::uint16_t port, const std::string& expectedImage);

/// Ends the process only when its executable is `expectedImage` (a recorded identifier may
/// have been reused by an unrelated program since).
bool endProcessIfImage(std::uint32_t pid, const std::string& expectedImage);

/// The full path of the system's command shell (cmd.exe in the system folder), so an elevated
/// shell is never a file of that name found first in the current folder. "cmd.exe" on systems
/// other than Windows.
std::string systemCommandShell();

/// Runs a program elevated through ShellExecuteW with the verb "runas" and a normal window;
/// returns ShellExecuteW's code (0 on systems other than Windows).
std::intptr_t shellExecuteRunas(const std::string& file, const std::string& parameters);

}  // namespace veskar::win32
