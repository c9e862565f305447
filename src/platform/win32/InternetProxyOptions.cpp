/*
 * Converts between the system proxy setting and the form WinINet stores, flag bits and delimited
 * texts, without touching the system. Both directions share one table of protocol names and
 * fields, so a protocol added there is written and read alike. Servers and the configuration
 * address are carried over even when their flag is off, so switching a proxy off does not lose
 * them. The direct bit is always written and has no field to be read back into.
 */
#include "platform/win32/InternetProxyOptions.h"

#include <array>
#include <string_view>
#include <utility>

namespace veskar::win32 {

namespace {

// Returns a part of the caller's text without copying, so the result must not outlive that text.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Folds only the ASCII letters A to Z, independent of the locale; that suffices for protocol
// names.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The non-empty entries of a list separated by any of `separators`, blanks around them removed.
std::vector<std::string_view> entries(std::string_view text, std::string_view separators)
{
    // The entries are views into the given text. Empty pieces are skipped, so "a;; b" split at ";"
    // gives "a" and "b".
    std::vector<std::string_view> out;
    while (!text.empty()) {
        // Without a further separator the position is npos, and the substring then takes all that
        // is left.
        const auto end = text.find_first_of(separators);
        const std::string_view entry = trimmed(text.substr(0, end));
        if (!entry.empty()) {
            out.push_back(entry);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return out;
}

// The protocol names of the per-protocol server form, with the setting's field for each.
std::array<std::pair<std::string_view, std::string SystemProxySetting::*>, 4> protocolServers()
{
    // The order here is the order in which the servers are written.
    return {{{"http", &SystemProxySetting::httpServer}, {"https", &SystemProxySetting::httpsServer},
        {"ftp", &SystemProxySetting::ftpServer}, {"socks", &SystemProxySetting::socksServer}}};
}

}  // namespace

InternetProxyOptions internetProxyOptionsFor(const SystemProxySetting& setting)
{
    InternetProxyOptions options;
    // Direct access stays set beside the other bits, so a setting that uses servers has the flags
    // 0x1 | 0x2 = 0x3.
    options.flags = InternetProxyOptions::kDirect;
    if (setting.useServers) {
        options.flags |= InternetProxyOptions::kProxy;
    }
    if (setting.useAutoConfigUrl) {
        options.flags |= InternetProxyOptions::kAutoProxyUrl;
    }
    if (setting.autoDetect) {
        options.flags |= InternetProxyOptions::kAutoDetect;
    }

    // The short form is read back as the same server for HTTP, HTTPS and FTP and none for SOCKS,
    // so it is used only when exactly that holds. With no servers at all the other branch runs and
    // leaves the text empty.
    const bool oneServer = !setting.httpServer.empty() && setting.httpsServer == setting.httpServer &&
        setting.ftpServer == setting.httpServer && setting.socksServer.empty();
    if (oneServer) {
        options.server = setting.httpServer;
    } else {
        // Protocols without a server are left out: HTTP on a:1 and SOCKS on b:2 give
        // "http=a:1;socks=b:2".
        for (const auto& [protocol, field] : protocolServers()) {
            const std::string& server = setting.*field;
            if (!server.empty()) {
                if (!options.server.empty()) {
                    options.server += ';';
                }
                options.server += std::string(protocol) + '=' + server;
            }
        }
    }

    for (const std::string& entry : setting.bypass) {
        if (!options.bypass.empty()) {
            options.bypass += ';';
        }
        options.bypass += entry;
    }
    options.autoConfigUrl = setting.autoConfigUrl;
    return options;
}

SystemProxySetting systemProxySettingOf(const InternetProxyOptions& options)
{
    SystemProxySetting setting;
    setting.useServers = (options.flags & InternetProxyOptions::kProxy) != 0;
    setting.useAutoConfigUrl = (options.flags & InternetProxyOptions::kAutoProxyUrl) != 0;
    setting.autoDetect = (options.flags & InternetProxyOptions::kAutoDetect) != 0;

    const std::string_view server = trimmed(options.server);
    // Without an equals sign the whole text is one server: "a:1" fills three fields and leaves
    // SOCKS empty. Empty text goes to the other branch, where there is nothing to loop over.
    if (!server.empty() && server.find('=') == std::string_view::npos) {
        setting.httpServer = std::string(server);
        setting.httpsServer = setting.httpServer;
        setting.ftpServer = setting.httpServer;
    } else {
        // WinINet separates the servers by semicolons or blanks.
        for (const std::string_view entry : entries(server, "; \t")) {
            const auto equals = entry.find('=');
            // In a list with protocols, an entry that names none is ignored.
            if (equals == std::string_view::npos) {
                continue;
            }
            const std::string_view protocol = trimmed(entry.substr(0, equals));
            for (const auto& [name, field] : protocolServers()) {
                // Letter case is ignored, so "HTTP=a:1" fills the HTTP field. If a protocol
                // appears twice, the later entry replaces the earlier one.
                if (equalsIgnoringCase(protocol, name)) {
                    setting.*field = std::string(trimmed(entry.substr(equals + 1)));
                }
            }
        }
    }

    // Unlike the servers, bypass entries are split at semicolons only; a blank inside an entry
    // stays part of it.
    for (const std::string_view entry : entries(options.bypass, ";")) {
        setting.bypass.emplace_back(entry);
    }
    setting.autoConfigUrl = options.autoConfigUrl;
    return setting;
}

}  // namespace veskar::win32
