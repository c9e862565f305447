#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::standin {

/// How a client asked for its connection on the mixed port.
enum class Entry { socks5, http, httpConnect };

/// Where a client wants to go.
struct Destination {
    std::string host;
    std::uint16_t port = 0;
};

/// A SOCKS5 greeting: the version, the number of methods and the methods.
struct Socks5Greeting {
    std::size_t size = 0;  ///< bytes the greeting takes
    bool noAuth = false;  ///< whether "no authentication" is among the methods
};

/// The greeting at the start of `bytes` (after the version byte 5); nothing until all of it
/// has arrived.
std::optional<Socks5Greeting> readSocks5Greeting(std::string_view bytes);

/// A SOCKS5 request: version, command, a reserved byte, the address type, the address and the
/// port.
struct Socks5Request {
    std::size_t size = 0;  ///< bytes the request takes; 0 when it is refused
    /// The reply code when the request cannot be served (7: only CONNECT is, 8: unknown address
    /// type); 0 when it can.
    std::uint8_t refusal = 0;
    Destination destination;
};

/// The request at the start of `bytes`; nothing until enough of it has arrived to decide.
/// A refusal is known from the first five bytes.
std::optional<Socks5Request> readSocks5Request(std::string_view bytes);

/// The reply to a SOCKS5 request with `code` (0: succeeded) and an empty bound address.
std::vector<std::uint8_t> socks5Reply(std::uint8_t code);

/// An HTTP proxy request head: a plain request with an absolute http address, or CONNECT.
struct HttpProxyHead {
    Entry entry = Entry::http;
    Destination destination;
    /// For a plain request: the head to send the origin server (origin-form target, no proxy
    /// headers, one request per connection).
    std::string originHead;
    /// Not empty when the head cannot be served: why, for the 400 answer.
    std::string error;
};

/// Reads a request head that ends with its empty line.
HttpProxyHead readHttpProxyHead(std::string_view head);

/// A whole plain-text HTTP answer that closes the connection.
std::string httpAnswer(const std::string& status, const std::string& body);

}  // namespace veskar::standin
