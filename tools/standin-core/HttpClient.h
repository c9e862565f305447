#pragma once

#include "Asio.h"
#include "Dialer.h"
#include "HttpResponse.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace veskar::standin {

/// One GET of an http or https address along a road: straight, or through the stand-in's nodes
/// (for https, TLS runs inside the tunnel). Server certificates are checked against the
/// system's trusted ones (OpenSSL's default places, so SSL_CERT_FILE counts) and the host name.
class HttpClient {
public:
    /// The response, or none and the error. `elapsed` is the time until the response's head.
    using Done = std::function<void(std::optional<HttpResponse> response, const std::string& error,
        std::chrono::milliseconds elapsed)>;

    explicit HttpClient(const asio::any_io_executor& executor);
    ~HttpClient();

    /// Sends the request; `done` is called once, within `timeout`. Without `withBody` the
    /// exchange ends with the response's head.
    void get(const Route& route, const std::string& url, std::chrono::milliseconds timeout, const DialOptions& options,
        bool withBody, Done done);

private:
    asio::any_io_executor m_executor;
    std::shared_ptr<asio::ssl::context> m_tls;  // made at the first https request
};

}  // namespace veskar::standin
