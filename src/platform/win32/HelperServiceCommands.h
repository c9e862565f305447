#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::win32 {

/// What the service-control tool's query says about the helper service.
enum class ScQueryState {
    missing,  ///< the query failed: no service of that name
    running,  ///< registered and in the running state
    stopped,  ///< registered but not running (any other state)
};

/// Reads the exit code and standard output of "sc query <name>".
ScQueryState parseScQuery(int exitCode, std::string_view output);

/// The registry key below HKEY_LOCAL_MACHINE, and the value in it, where the registration
/// records the user the helper service serves.
std::string serviceParametersSubkey(std::string_view serviceName);
inline constexpr std::string_view kAllowedSidValue = "AllowedSid";

/// Whether the text is a well-formed string SID: "S-1-", then numbers of 1 to 10 digits with
/// one dash between two.
bool isSidText(std::string_view text);

/// The parameters of the elevated "cmd.exe" that (re-)registers and starts the helper service.
/// With `replaceStale` the running helper executable is ended and the old registration deleted
/// first. The registration records `allowedSid` (the installing user), the only user whose
/// programs the service answers; a text that is no SID is left out, and then none is.
std::string registerServiceParameters(std::string_view serviceName, std::string_view helperPath, bool replaceStale,
    std::string_view allowedSid);

/// The file-name part of a Windows or POSIX path.
std::string_view fileNamePart(std::string_view path);

/// ShellExecuteW reports success with any value above 32; 32 and below are error codes.
bool shellExecuteSucceeded(std::intptr_t code);

/// A process identifier written as decimal text (blanks around it allowed); nothing for any
/// other text, zero or a value that does not fit.
std::optional<std::uint32_t> parsePid(std::string_view text);

/// Whether a process image path names the expected executable. Windows paths compare without
/// regard to letter case and separator style.
bool sameExecutable(std::string_view imagePath, std::string_view expectedPath);

/// One listening TCP socket and its owning process.
struct TcpListener {
    std::uint16_t port = 0;
    std::uint32_t pid = 0;
};

/// The distinct owners of listeners on exactly this port, in table order.
std::vector<std::uint32_t> ownersOfPort(const std::vector<TcpListener>& listeners, std::uint16_t port);

/// One end of an IPv4 TCP connection: the address in network byte order, the port in host
/// order.
struct TcpEnd {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

/// The table's state of an established connection (a listener's is 2).
inline constexpr std::uint32_t kTcpStateEstablished = 5;

/// One row of the system's IPv4 TCP table with its owning process.
struct TcpConnectionRow {
    TcpEnd local;
    TcpEnd remote;
    std::uint32_t state = 0;
    std::uint32_t pid = 0;
};

/// The owner of the established connection whose local end is `from` and whose remote end is
/// `to`, matched on both addresses and both ports; nothing when no row (or more than one
/// owner) matches, or the row names no owner.
std::optional<std::uint32_t> ownerOfConnection(const std::vector<TcpConnectionRow>& rows, const TcpEnd& from,
    const TcpEnd& to);

}  // namespace veskar::win32
