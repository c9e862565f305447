/*
 * Splits http and https address text into scheme, host, port and path, and tells whether a host is
 * loopback. The parser cuts off the scheme, then the path, then the user part and last the port,
 * so each step relies on the ones before it. Text that does not fit gives an empty optional.
 */
#include "HttpUrl.h"

#include "AsciiText.h"

#include <algorithm>
#include <cctype>

#include <boost/asio/ip/address.hpp>

namespace veskar::standin {

std::optional<std::uint16_t> parsePort(const std::string& text)
{
    // Five digits make at most 99999, so stoi cannot overflow, and the digit test keeps out the
    // signs and leading spaces that stoi would accept.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int port = std::stoi(text);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::optional<HttpUrl> HttpUrl::parse(const std::string& url)
{
    HttpUrl result;
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    result.scheme = lower(url.substr(0, schemeEnd));
    if (result.scheme != "http" && result.scheme != "https")
        return std::nullopt;
    auto rest = url.substr(schemeEnd + 3);
    auto pathStart = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathStart);
    result.path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    if (auto fragment = result.path.find('#'); fragment != std::string::npos)
        result.path.erase(fragment);
    if (result.path.empty() || result.path.front() != '/')
        result.path = "/" + result.path;
    // The last '@' counts, so a user part that itself contains '@' is dropped whole.
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        result.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            portText = authority.substr(close + 2);
    } else {
        // Without a colon the position is npos, and substr then takes the whole authority as host.
        auto colon = authority.rfind(':');
        result.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    if (result.host.empty())
        return std::nullopt;
    // A bare colon, as in "a.example:", also ends up with the default port.
    if (portText.empty()) {
        result.port = result.scheme == "https" ? 443 : 80;
    } else {
        auto port = parsePort(portText);
        if (!port)
            return std::nullopt;
        result.port = *port;
    }
    return result;
}

bool HttpUrl::isLoopback() const
{
    if (lower(host) == "localhost")
        return true;
    boost::system::error_code error;
    // A name that is not an address sets the error and counts as not loopback; no lookup is made.
    auto address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

}  // namespace veskar::standin
