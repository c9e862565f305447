#pragma once

#include "service/hub/HttpExchange.h"

#include <cstdint>
#include <string>

namespace veskar::service {

class CoreControl;

/// The helper's HTTP API as a pure request-to-response function: GET ping, POST start,
/// POST stop and GET logs, with the standard rejection replies. Requests a web page could
/// send (any Origin, a foreign Host, a start body that is not JSON) and requests from a
/// caller that failed the caller check are refused with 403 before any route runs. A start
/// while another user's core runs is refused with 409.
class RouteDispatcher {
public:
    static constexpr const char* kTextPlain = "text/plain; charset=utf-8";

    RouteDispatcher(std::string helperToken, std::uint16_t port, CoreControl& core);

    HttpResponse handle(const HttpRequest& request) const;

    /// The listener's port when it was chosen by the system at bind time.
    void setPort(std::uint16_t port) { m_port = port; }
    /// The listener is a Unix socket, which has no port: the Host a client names is
    /// "localhost".
    void setLocalSocket() { m_localSocket = true; }

private:
    std::string m_token;
    std::uint16_t m_port;
    bool m_localSocket = false;
    CoreControl& m_core;
};

/// Whether a Content-Type value is a media type application/json (ASCII case ignored,
/// parameters allowed, no structured-syntax suffix).
bool isJsonMediaType(std::string_view value);

}  // namespace veskar::service
