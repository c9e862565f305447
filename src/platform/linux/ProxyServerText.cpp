/*
 * Takes a server text apart into host and port and joins the two again, with brackets around a
 * host that contains a colon.
 */
#include "platform/linux/ProxyServerText.h"

#include <charconv>

namespace veskar::ProxyServerText {

std::pair<std::string, int> split(std::string_view server)
{
    std::string_view host = server;
    std::string_view port;
    if (server.starts_with('[')) {
        const auto close = server.find(']');
        if (close != std::string_view::npos) {
            host = server.substr(1, close - 1);
            const std::string_view rest = server.substr(close + 1);
            port = rest.starts_with(':') ? rest.substr(1) : std::string_view();
        }
    } else if (const auto colon = server.rfind(':'); colon != std::string_view::npos && server.find(':') == colon) {
        // Reached only with a single colon: "proxy:3128" is cut here, while a bare "::1" stays
        // whole as the host, with port 0.
        host = server.substr(0, colon);
        port = server.substr(colon + 1);
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must fill the whole text, so "80a" counts as no port, as do an empty text and
    // "65536".
    if (ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
        value = 0;
    }
    return {std::string(host), value};
}

std::string join(std::string_view host, int port)
{
    if (host.empty()) {
        return {};
    }
    const bool v6 = host.find(':') != std::string_view::npos;
    return (v6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port);
}

}  // namespace veskar::ProxyServerText
