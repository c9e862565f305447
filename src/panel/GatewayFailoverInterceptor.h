#pragma once

#include "panel/HttpInterceptor.h"

namespace veskar {

class GatewayEndpointManager;
class HttpClient;

/// Routes every panel request to the main gateway endpoint and, when a request fails at
/// the network level, repeats it once there and then on a newly probed endpoint. A request
/// that may already have reached the server is repeated only when it is a GET or HEAD, so an
/// order, payment or transfer is never sent twice.
class GatewayFailoverInterceptor : public HttpInterceptor {
public:
    GatewayFailoverInterceptor(GatewayEndpointManager& manager, HttpClient& client);

    QCoro::Task<void> onRequest(HttpRequestOptions& options) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override;

    static bool isNetworkFailure(const HttpError& error);
    /// Whether repeating the request cannot do anything twice on the server.
    static bool isSafeToRepeat(const HttpError& error, const HttpRequestOptions& seed);

private:
    QCoro::Task<HttpResponse> retryWithEndpoint(QStringList attempted, QString endpoint, int count,
        std::shared_ptr<const HttpRequestOptions> seed);

    GatewayEndpointManager& m_manager;
    HttpClient& m_client;
};

}  // namespace veskar
