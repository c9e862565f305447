#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskar {

/// One system proxy configuration as the operating system holds it: the manual servers, the
/// hosts that bypass them, the automatic configuration script and automatic detection. Each
/// switch is kept apart from its values, so a setting read back and applied again restores
/// what the user had, including values that were typed in but switched off. Qt-free, so the
/// Windows layer reads and writes the same record.
struct SystemProxySetting {
    bool useServers = false;
    /// "host:port" ("[v6 address]:port"), empty when none is set for the protocol.
    std::string httpServer;
    std::string httpsServer;
    std::string ftpServer;
    std::string socksServer;
    /// Hosts and patterns reached directly while the servers are in use, in their stored order.
    std::vector<std::string> bypass;
    bool useAutoConfigUrl = false;
    std::string autoConfigUrl;
    bool autoDetect = false;

    bool operator==(const SystemProxySetting&) const = default;

    /// The application's own proxy: the mixed port on this computer for HTTP, HTTPS and FTP,
    /// with the bypass list.
    static SystemProxySetting local(std::uint16_t port, std::vector<std::string> bypass)
    {
        SystemProxySetting s;
        s.useServers = true;
        s.httpServer = "127.0.0.1:" + std::to_string(port);
        s.httpsServer = s.httpServer;
        s.ftpServer = s.httpServer;
        s.bypass = std::move(bypass);
        return s;
    }

    /// Whether the servers are in use and one of them is this computer at `port` (as the
    /// application's own setting is, or one an earlier run left behind).
    bool pointsAt(std::uint16_t port) const
    {
        if (!useServers) {
            return false;
        }
        for (const std::string* server : {&httpServer, &httpsServer, &ftpServer, &socksServer}) {
            if (isLoopbackAt(*server, port)) {
                return true;
            }
        }
        return false;
    }

private:
    static bool isLoopbackAt(std::string_view server, std::uint16_t port)
    {
        if (const auto scheme = server.find("://"); scheme != std::string_view::npos) {
            server.remove_prefix(scheme + 3);
        }
        while (!server.empty() && server.back() == '/') {
            server.remove_suffix(1);
        }
        const auto colon = server.rfind(':');
        if (colon == std::string_view::npos || server.substr(colon + 1) != std::to_string(port)) {
            return false;
        }
        const std::string_view host = server.substr(0, colon);
        return host == "localhost" || host == "[::1]" || isLoopbackV4(host);
    }

    // 127.0.0.0/8 written as four decimal parts, not a name that merely starts with "127.".
    static bool isLoopbackV4(std::string_view host)
    {
        if (host.substr(0, 4) != "127.") {
            return false;
        }
        int dots = 0;
        bool digit = false;
        for (const char c : host) {
            if (c == '.') {
                if (!digit) {
                    return false;
                }
                ++dots;
                digit = false;
            } else if (c >= '0' && c <= '9') {
                digit = true;
            } else {
                return false;
            }
        }
        return dots == 3 && digit;
    }
};

}  // namespace veskar
