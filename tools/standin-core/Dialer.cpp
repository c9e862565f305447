/*
 * Opens a TCP stream and, for a route with nodes, extends it hop by hop with SOCKS5 or HTTP
 * CONNECT handshakes on the same socket. Each handshake asks the current node to connect to the
 * next one, and the last asks for the destination. A handshake must consume its node's answer
 * exactly, because the bytes after it belong to the next hop or the destination. Failures leave as
 * exceptions. The coroutines take references, so callers must keep the arguments alive until the
 * await ends.
 */
#include "Dialer.h"

#include "AsciiText.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace veskar::standin {
namespace {

using asio::use_awaitable;

// Bracketed form for IPv6 literals in host:port texts.
std::string hostPort(const std::string& host, std::uint16_t port)
{
    // A colon can only come from an IPv6 literal here, as the port is passed separately: "::1" and
    // 443 give "[::1]:443".
    bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

// Turns three bytes into four characters of six bits each and pads the remainder with '='. "Ma"
// gives the indexes 19, 22 and 4, so "TWE="; "M" alone gives "TQ==".
std::string base64(const std::string& bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned stop bytes above 127 from being sign-extended and spilling into
        // the bits of their neighbours.
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
            static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Dialer::Dialer(const asio::any_io_executor& executor) : m_resolver(executor), m_socket(executor)
{ }

// Pending operations complete with an error, which makes the coroutine waiting on them throw.
// Closing with an error code keeps this call from throwing itself.
void Dialer::abort()
{
    m_resolver.cancel();
    boost::system::error_code ignored;
    m_socket.close(ignored);
}

asio::awaitable<void> Dialer::connect(const std::string& rawHost, std::uint16_t port, const DialOptions& options)
{
    std::string host = rawHost;
    // Keys in `hosts` must be lower case to match. The value may be an address or another name; a
    // name goes on to the resolver and is not looked up in the map again.
    if (auto mapped = options.hosts.find(lower(host)); mapped != options.hosts.end())
        host = mapped->second;
    boost::system::error_code error;
    auto literal = asio::ip::make_address(host, error);
    std::vector<tcp::endpoint> endpoints;
    // An address literal needs no lookup, and the `ipv6` switch filters only resolved addresses.
    if (!error) {
        endpoints.emplace_back(literal, port);
    } else {
        auto results = co_await m_resolver.async_resolve(host, std::to_string(port), use_awaitable);
        for (const auto& entry : results) {
            if (options.ipv6 || entry.endpoint().address().is_v4())
                endpoints.push_back(entry.endpoint());
        }
        if (endpoints.empty())
            throw std::runtime_error("no usable address for " + host);
    }
    // Tries the endpoints in order until one accepts, and throws when none does.
    co_await asio::async_connect(m_socket, endpoints, use_awaitable);
    // The error is left unread on purpose: a stream without this option still works.
    m_socket.set_option(tcp::no_delay(true), error);
}

asio::awaitable<void> Dialer::open(const Route& route, const std::string& host, std::uint16_t port,
    const DialOptions& options)
{
    if (route.kind == Route::Kind::reject)
        throw std::runtime_error("refused by the rules");
    if (route.kind == Route::Kind::unsupported)
        throw std::runtime_error(route.error);
    // With no hops, the destination is dialled directly, with the hosts entries applied.
    if (route.hops.empty()) {
        co_await connect(host, port, options);
        co_return;
    }
    // Nodes are servers the user named: their own addresses are not taken from the hosts entries.
    DialOptions nodeOptions;
    nodeOptions.ipv6 = options.ipv6;
    co_await connect(route.hops.front().server, static_cast<std::uint16_t>(route.hops.front().port), nodeOptions);
    // With hops A and B and destination example.com:443, the socket connects to A, A is asked for
    // B's server and port, and B is asked for example.com:443. Names past the first hop are thus
    // handed to the nodes and not resolved here.
    for (std::size_t i = 0; i < route.hops.size(); ++i) {
        bool last = i + 1 == route.hops.size();
        const std::string& nextHost = last ? host : route.hops[i + 1].server;
        auto nextPort = last ? port : static_cast<std::uint16_t>(route.hops[i + 1].port);
        if (route.hops[i].type == "socks5")
            co_await socksHandshake(route.hops[i], nextHost, nextPort);
        else
            co_await httpHandshake(route.hops[i], nextHost, nextPort);
    }
}

asio::awaitable<void> Dialer::socksHandshake(const ProxyNode& node, const std::string& host, std::uint16_t port)
{
    bool withLogin = !node.username.empty() || !node.password.empty();
    // The second byte counts the methods that follow: 0 is no login, 2 is user and password. Both
    // are offered when a login is set, so the node may still choose to go without.
    std::vector<std::uint8_t> greeting =
        withLogin ? std::vector<std::uint8_t>{5, 2, 0, 2} : std::vector<std::uint8_t>{5, 1, 0};
    co_await asio::async_write(m_socket, asio::buffer(greeting), use_awaitable);
    std::array<std::uint8_t, 2> choice{};
    co_await asio::async_read(m_socket, asio::buffer(choice), use_awaitable);
    if (choice[0] != 5)
        throw std::runtime_error("node " + node.name + " does not speak SOCKS5");
    if (choice[1] == 2) {
        // Each length travels in one byte, so a longer text would wrap and garble the message.
        if (node.username.size() > 255 || node.password.size() > 255)
            throw std::runtime_error("node " + node.name + ": user or password too long for SOCKS5");
        std::vector<std::uint8_t> login{1, static_cast<std::uint8_t>(node.username.size())};
        login.insert(login.end(), node.username.begin(), node.username.end());
        login.push_back(static_cast<std::uint8_t>(node.password.size()));
        login.insert(login.end(), node.password.begin(), node.password.end());
        co_await asio::async_write(m_socket, asio::buffer(login), use_awaitable);
        std::array<std::uint8_t, 2> status{};
        co_await asio::async_read(m_socket, asio::buffer(status), use_awaitable);
        if (status[1] != 0)
            throw std::runtime_error("node " + node.name + " refused the login");
    } else if (choice[1] != 0) {
        throw std::runtime_error("node " + node.name + " accepts none of the offered SOCKS5 methods");
    }
    std::vector<std::uint8_t> request{5, 1, 0};
    boost::system::error_code error;
    // The parse only decides the form of the destination: four bytes, sixteen bytes, or a name
    // with its length in front, left for the node to resolve.
    auto address = asio::ip::make_address(host, error);
    if (!error && address.is_v4()) {
        request.push_back(1);
        auto bytes = address.to_v4().to_bytes();
        request.insert(request.end(), bytes.begin(), bytes.end());
    } else if (!error) {
        request.push_back(4);
        auto bytes = address.to_v6().to_bytes();
        request.insert(request.end(), bytes.begin(), bytes.end());
    } else {
        if (host.size() > 255)
            throw std::runtime_error("host name too long for SOCKS5");
        request.push_back(3);
        request.push_back(static_cast<std::uint8_t>(host.size()));
        request.insert(request.end(), host.begin(), host.end());
    }
    // The high byte goes first: port 443 is sent as 1 and 187.
    request.push_back(static_cast<std::uint8_t>(port >> 8));
    request.push_back(static_cast<std::uint8_t>(port & 0xff));
    co_await asio::async_write(m_socket, asio::buffer(request), use_awaitable);
    std::array<std::uint8_t, 4> head{};
    co_await asio::async_read(m_socket, asio::buffer(head), use_awaitable);
    if (head[1] != 0)
        throw std::runtime_error("node " + node.name + " could not reach " + hostPort(host, port) + " (SOCKS5 reply " +
            std::to_string(head[1]) + ")");
    // The node's bound address has no use here, but its size must be known to read past it: 4
    // bytes for IPv4, 16 for IPv6, and for a name the count in its first byte.
    std::size_t rest = head[3] == 1 ? 4 : head[3] == 4 ? 16 : 0;
    if (head[3] == 3) {
        std::array<std::uint8_t, 1> length{};
        co_await asio::async_read(m_socket, asio::buffer(length), use_awaitable);
        rest = length[0];
    }
    // Two more bytes hold the port, so an IPv4 answer leaves 6 to read. Left in the socket, they
    // would look like the first data from the tunnel.
    std::vector<std::uint8_t> bound(rest + 2);
    co_await asio::async_read(m_socket, asio::buffer(bound), use_awaitable);
}

asio::awaitable<void> Dialer::httpHandshake(const ProxyNode& node, const std::string& host, std::uint16_t port)
{
    std::string target = hostPort(host, port);
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    // One filled field is enough to send the login; the other then goes out empty.
    if (!node.username.empty() || !node.password.empty())
        request += "Proxy-Authorization: Basic " + base64(node.username + ":" + node.password) + "\r\n";
    request += "\r\n";
    co_await asio::async_write(m_socket, asio::buffer(request), use_awaitable);
    // Read the answer byte by byte, so nothing after its head is taken from the tunnel.
    std::string head;
    char c = 0;
    while (!head.ends_with("\r\n\r\n")) {
        co_await asio::async_read(m_socket, asio::buffer(&c, 1), use_awaitable);
        head += c;
        // Bounds the memory and the reading when a node never sends the blank line that ends the
        // head.
        if (head.size() > 16384)
            throw std::runtime_error("node " + node.name + " sent an oversized answer");
    }
    // The status code follows the first space: in "HTTP/1.1 200 OK" that is index 8, so the
    // comparison starts at 9. Any code other than 200 counts as a refusal, and its status line
    // goes into the error.
    auto space = head.find(' ');
    if (space == std::string::npos || head.compare(space + 1, 3, "200") != 0)
        throw std::runtime_error(
            "node " + node.name + " refused the tunnel to " + target + ": " + head.substr(0, head.find("\r\n")));
}

}  // namespace veskar::standin
