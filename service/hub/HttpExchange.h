#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veskar::service {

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
