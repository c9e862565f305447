#pragma once

#include "Asio.h"
#include "CoreModel.h"

#include <map>
#include <string>

namespace veskar::standin {

/// How direct connections resolve names.
struct DialOptions {
    std::map<std::string, std::string> hosts;  // static entries, host name to address
    bool ipv6 = true;
};

/// Opens one outgoing stream: straight to the destination, or through a chain of `socks5` and
/// `http` nodes, each reached through the ones before it. `abort` ends whatever is in flight.
class Dialer {
public:
    explicit Dialer(const asio::any_io_executor& executor);

    /// Opens a stream to host:port along the route. Throws on failure.
    asio::awaitable<void> open(const Route& route, const std::string& host, std::uint16_t port,
        const DialOptions& options);
    /// A plain TCP connection to host:port. Throws on failure.
    asio::awaitable<void> connect(const std::string& host, std::uint16_t port, const DialOptions& options);
    void abort();
    tcp::socket& socket() { return m_socket; }

private:
    asio::awaitable<void> socksHandshake(const ProxyNode& node, const std::string& host, std::uint16_t port);
    asio::awaitable<void> httpHandshake(const ProxyNode& node, const std::string& host, std::uint16_t port);

    tcp::resolver m_resolver;
    tcp::socket m_socket;
};

std::string base64(const std::string& bytes);

}  // namespace veskar::standin
