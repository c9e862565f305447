/*
 * Parses the opening bytes of a proxy connection, SOCKS5 or HTTP, and builds the replies, without
 * touching a socket. The SOCKS5 readers give nullopt while bytes are missing, to be called again
 * with a longer buffer, and report the size that the caller must drop. The HTTP reader needs the
 * complete head at once and rewrites a plain request for the origin server. HTTP failures come
 * back as error text, SOCKS5 refusals as reply codes.
 */
#include "MixedPortHead.h"

#include "AsciiText.h"
#include "HttpUrl.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace veskar::standin {
namespace {

namespace ip = boost::asio::ip;

std::uint8_t byteAt(std::string_view bytes, std::size_t index)
{
    // char may be signed; the cast makes the byte 0xff read as 255 and not as -1.
    return static_cast<std::uint8_t>(bytes[index]);
}

std::optional<Destination> parseHostPort(const std::string& text)
{
    Destination destination;
    std::string portText;
    // "[::1]:443" gives "::1" and 443. Unlike in an http address, the port is required, as CONNECT
    // has no default.
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        destination.host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos)
            return std::nullopt;
        destination.host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    auto port = parsePort(portText);
    if (destination.host.empty() || !port)
        return std::nullopt;
    destination.port = *port;
    return destination;
}

std::string originHead(const std::string& method, const HttpUrl& url, const std::string& version,
    const std::string& head)
{
    std::string out = method + " " + url.path + " " + version + "\r\n";
    bool hasHost = false;
    // The head must contain a line end; the +2 steps over it to the first header.
    std::size_t lineStart = head.find("\r\n") + 2;
    while (lineStart < head.size()) {
        auto lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos || lineEnd == lineStart)
            break;
        std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        auto colon = line.find(':');
        std::string name = lower(line.substr(0, colon));
        // These headers concern only the link between client and proxy, so they are not passed on.
        if (name == "proxy-connection" || name == "proxy-authorization" || name == "connection" || name == "keep-alive")
            continue;
        hasHost = hasHost || name == "host";
        out += line + "\r\n";
    }
    // Port 80 is implied and left out; another one is written, as in "a.example:8080".
    if (!hasHost)
        out += "Host: " + url.host + (url.port == 80 ? "" : ":" + std::to_string(url.port)) + "\r\n";
    // Asks the origin to close after one response, since the relay does not parse later requests,
    // which could be meant for another host.
    out += "Connection: close\r\n\r\n";
    return out;
}

}  // namespace

std::optional<Socks5Greeting> readSocks5Greeting(std::string_view bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    // The second byte is the number of methods: the bytes 5, 1, 0 make a greeting of size 3.
    const std::size_t size = 2 + byteAt(bytes, 1);
    if (bytes.size() < size)
        return std::nullopt;
    const auto methods = bytes.substr(2, size - 2);
    return Socks5Greeting{size, methods.find('\0') != std::string_view::npos};
}

std::optional<Socks5Request> readSocks5Request(std::string_view bytes)
{
    // The fifth byte is needed because it holds the length when the address is a name.
    if (bytes.size() < 5)
        return std::nullopt;
    const std::uint8_t command = byteAt(bytes, 1);
    const std::uint8_t type = byteAt(bytes, 3);
    // A name counts its length byte: "a.example" has 9 characters, so 10 here and 16 for the whole
    // request. Zero marks an unknown type.
    const std::size_t addressSize = type == 1 ? 4 : type == 4 ? 16 : type == 3 ? 1 + byteAt(bytes, 4) : 0;
    // Refused without waiting for the rest, whose length may be unknown; a wrong command takes
    // precedence over a wrong type.
    if (addressSize == 0 || command != 1)
        return Socks5Request{0, static_cast<std::uint8_t>(command != 1 ? 7 : 8), {}};
    const std::size_t size = 4 + addressSize + 2;
    if (bytes.size() < size)
        return std::nullopt;
    Socks5Request request;
    request.size = size;
    if (type == 3) {
        request.destination.host = std::string(bytes.substr(5, addressSize - 1));
    } else if (type == 1) {
        ip::address_v4::bytes_type address;
        std::copy_n(bytes.begin() + 4, 4, address.begin());
        request.destination.host = ip::address_v4(address).to_string();
    } else {
        ip::address_v6::bytes_type address;
        std::copy_n(bytes.begin() + 4, 16, address.begin());
        request.destination.host = ip::address_v6(address).to_string();
    }
    // The port follows the address, high byte first: 1 and 187 give 256 + 187 = 443.
    request.destination.port =
        static_cast<std::uint16_t>((byteAt(bytes, 4 + addressSize) << 8) | byteAt(bytes, 5 + addressSize));
    return request;
}

std::vector<std::uint8_t> socks5Reply(std::uint8_t code)
{
    return {5, code, 0, 1, 0, 0, 0, 0, 0, 0};
}

HttpProxyHead readHttpProxyHead(std::string_view headText)
{
    const std::string head(headText);
    HttpProxyHead result;
    std::string requestLine = head.substr(0, head.find("\r\n"));
    auto firstSpace = requestLine.find(' ');
    // With no first space, npos + 1 wraps to 0 and this search finds nothing either, so the test
    // below covers both.
    auto secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
        result.error = "malformed request";
        return result;
    }
    std::string method = requestLine.substr(0, firstSpace);
    std::string target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string version = requestLine.substr(secondSpace + 1);
    if (method == "CONNECT") {
        result.entry = Entry::httpConnect;
        if (auto parsed = parseHostPort(target))
            result.destination = *parsed;
        else
            result.error = "bad CONNECT target";
        return result;
    }
    result.entry = Entry::http;
    auto url = HttpUrl::parse(target);
    // An https target is refused here; such traffic has to come through CONNECT.
    if (!url || url->scheme != "http") {
        result.error = "a proxy request needs an absolute http address";
        return result;
    }
    result.destination = {url->host, url->port};
    result.originHead = originHead(method, *url, version, head);
    return result;
}

std::string httpAnswer(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace veskar::standin
