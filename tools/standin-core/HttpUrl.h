#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veskar::standin {

/// A decimal port text (1 to 65535); none for anything else.
std::optional<std::uint16_t> parsePort(const std::string& text);

/// The parts of an http or https address.
struct HttpUrl {
    std::string scheme;  // "http" or "https", lower case
    std::string host;  // without brackets for IPv6
    std::uint16_t port = 0;
    std::string path;  // with the query, always starting with "/"

    /// Reads an http or https address; none when it is not one.
    static std::optional<HttpUrl> parse(const std::string& url);
    /// Whether the host is this machine: "localhost" or a loopback address.
    bool isLoopback() const;
};

}  // namespace veskar::standin
