/*
 * Holds the text and table logic around a Windows helper service: it interprets the result of an
 * sc query, composes the command line that installs and starts the service, and picks process ids
 * out of text and TCP tables. The functions work on their arguments alone and keep no state;
 * running commands and fetching tables is left to the caller.
 */
#include "platform/win32/HelperServiceCommands.h"

#include <algorithm>
#include <charconv>

namespace veskar::win32 {

namespace {

std::string_view trimAscii(std::string_view text)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Folds ASCII letters and slashes only: C:/App/H.exe becomes c:\app\h.exe. Other letters keep
// their case, and relative parts or short names are not resolved.
std::string normalisedPath(std::string_view path)
{
    std::string out(path);
    for (char& c : out) {
        if (c == '/') {
            c = '\\';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

ScQueryState parseScQuery(int exitCode, std::string_view output)
{
    if (exitCode != 0) {
        return ScQueryState::missing;
    }
    // A service that is still starting or stopping counts as stopped.
    return output.find("RUNNING") != std::string_view::npos ? ScQueryState::running : ScQueryState::stopped;
}

std::string_view fileNamePart(std::string_view path)
{
    const auto pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

std::string serviceParametersSubkey(std::string_view serviceName)
{
    return "SYSTEM\\CurrentControlSet\\Services\\" + std::string(serviceName) + "\\Parameters";
}

bool isSidText(std::string_view text)
{
    if (text.size() < 5 || text.substr(0, 4) != "S-1-") {
        return false;
    }
    std::size_t digits = 0;
    for (const char c : text.substr(4)) {
        if (c >= '0' && c <= '9') {
            // Ten digits fit the largest 32-bit number; the length is checked, not the value.
            // S-1-5-18 passes, while S-1-5- and S-1-5--18 fail for an empty number.
            if (++digits > 10) {
                return false;
            }
        } else if (c == '-' && digits > 0) {
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0;
}

std::string registerServiceParameters(std::string_view serviceName, std::string_view helperPath, bool replaceStale,
    std::string_view allowedSid)
{
    std::vector<std::string> parts{"/c"};
    // "&" goes on whatever the step before returned, so a helper that is not running or a service
    // that does not exist does not stop the creation.
    if (replaceStale) {
        for (std::string_view p : {std::string_view("taskkill"), std::string_view("/F"), std::string_view("/IM"),
                 fileNamePart(helperPath), std::string_view("&"), std::string_view("sc"), std::string_view("delete"),
                 serviceName, std::string_view("&")}) {
            parts.emplace_back(p);
        }
    }
    parts.emplace_back("sc");
    parts.emplace_back("create");
    parts.emplace_back(serviceName);
    // sc expects the value as a separate argument, hence the blank after "=".
    parts.push_back("binPath= \"" + std::string(helperPath) + "\"");
    parts.emplace_back("start= auto");
    if (isSidText(allowedSid)) {
        // Only administrators may write below the service's key, so no user can name another.
        for (const std::string& p : {std::string("&&"), std::string("reg"), std::string("add"),
                 "\"HKLM\\" + serviceParametersSubkey(serviceName) + "\"", std::string("/v"),
                 std::string(kAllowedSidValue), std::string("/t"), std::string("REG_SZ"), std::string("/d"),
                 std::string(allowedSid), std::string("/f")}) {
            parts.push_back(p);
        }
    }
    // "&&" starts the service only when the creation, and the registry entry if there is one,
    // succeeded.
    parts.emplace_back("&&");
    parts.emplace_back("sc");
    parts.emplace_back("start");
    parts.emplace_back(serviceName);

    std::string joined;
    for (const auto& p : parts) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += p;
    }
    return joined;
}

bool shellExecuteSucceeded(std::intptr_t code)
{
    // ShellExecute reports its errors as values up to 32.
    return code > 32;
}

std::optional<std::uint32_t> parsePid(std::string_view text)
{
    text = trimAscii(text);
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be a number that fits: 1234 passes, while 12a, 0 and 4294967296
    // give nothing.
    if (ec != std::errc() || ptr != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

bool sameExecutable(std::string_view imagePath, std::string_view expectedPath)
{
    // Two unknown paths would otherwise compare as equal.
    if (imagePath.empty() || expectedPath.empty()) {
        return false;
    }
    return normalisedPath(imagePath) == normalisedPath(expectedPath);
}

std::vector<std::uint32_t> ownersOfPort(const std::vector<TcpListener>& listeners, std::uint16_t port)
{
    std::vector<std::uint32_t> owners;
    for (const auto& l : listeners) {
        // A process listening on both IPv4 and IPv6 can appear twice for one port; it is listed
        // once, in table order.
        if (l.port == port && l.pid != 0 && std::find(owners.begin(), owners.end(), l.pid) == owners.end()) {
            owners.push_back(l.pid);
        }
    }
    return owners;
}

std::optional<std::uint32_t> ownerOfConnection(const std::vector<TcpConnectionRow>& rows, const TcpEnd& from,
    const TcpEnd& to)
{
    std::optional<std::uint32_t> owner;
    for (const TcpConnectionRow& row : rows) {
        // When both ends are on this machine each has its own row; matching the local end to
        // "from" picks that side's process.
        if (row.state != kTcpStateEstablished || row.local.address != from.address || row.local.port != from.port ||
            row.remote.address != to.address || row.remote.port != to.port) {
            continue;
        }
        // A matching row without a process, or rows naming different ones, leaves the owner
        // unclear, so none is given.
        if (row.pid == 0 || (owner && *owner != row.pid)) {
            return std::nullopt;
        }
        owner = row.pid;
    }
    return owner;
}

}  // namespace veskar::win32
