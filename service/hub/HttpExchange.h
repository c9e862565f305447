#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veskar::service {

/// Who sent a request, as the listener's caller check found it.
struct RequestCaller {
    /// Linux: the uid as decimal text; Windows: the string SID of the process's user. Empty
    /// when the listener checks no caller.
    std::string user;
    /// Linux: the gid of the process that connected.
    std::uint32_t group = 0;
};

/// One request as the listener read it, reduced to what the routes look at.
struct HttpRequest {
    std::string method;
    std::string target;
    /// Header names as received, in order; repeated headers stay separate.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Set when the body could not be read whole (for instance when it is too large).
    std::optional<std::string> bodyError;
    /// Whether the connection's peer passed the caller check.
    bool callerAllowed = true;
    /// The connection's peer.
    RequestCaller caller;

    /// Values of every header with this name (compared without regard to ASCII case).
    std::vector<std::string_view> headerValues(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    /// No Content-Type header when empty.
    std::string contentType;
    std::string body;
};

}  // namespace veskar::service
