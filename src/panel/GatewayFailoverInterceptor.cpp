/*
 * Gives each request an endpoint and answers network failures by sending the request again.
 * onRequest() saves an untouched copy, the seed, and records the endpoint in the request's gateway
 * state; onError() reads that state to choose between the main endpoint, a newly probed one and
 * giving up. Repeats go through HttpClient::send(), and the attempted list and retry count travel
 * with the request, so the interceptor itself holds no state per request.
 */
#include "panel/GatewayFailoverInterceptor.h"

#include "panel/GatewayEndpointManager.h"
#include "panel/HttpClient.h"
#include "panel/PanelTexts.h"

namespace veskar {

GatewayFailoverInterceptor::GatewayFailoverInterceptor(GatewayEndpointManager& manager, HttpClient& client)
    : m_manager(manager), m_client(client)
{ }

bool GatewayFailoverInterceptor::isNetworkFailure(const HttpError& error)
{
    return error.isNetworkLike();
}

bool GatewayFailoverInterceptor::isSafeToRepeat(const HttpError& error, const HttpRequestOptions& seed)
{
    const QByteArray method = seed.method.toUpper();
    return method == "GET" || method == "HEAD" || !error.mayHaveReachedServer;
}

QCoro::Task<void> GatewayFailoverInterceptor::onRequest(HttpRequestOptions& options)
{
    // Taken only on the first pass and before an endpoint is filled in, so the seed's
    // endpointOverride shows whether the caller named one itself.
    if (!options.gatewaySeed) {
        auto seed = std::make_shared<HttpRequestOptions>(options);
        seed->gatewaySeed.reset();
        options.gatewaySeed = seed;
    }
    GatewayRequestState& gateway = options.gateway;
    QString endpoint = gateway.endpointOverride.trimmed();
    if (endpoint.isEmpty() && m_manager.mainEndpoint()) {
        endpoint = *m_manager.mainEndpoint();
    }
    if (!endpoint.isEmpty()) {
        gateway.endpointOverride = endpoint;
        gateway.currentEndpoint = endpoint;
        if (!gateway.attemptedEndpoints.contains(endpoint)) {
            gateway.attemptedEndpoints.append(endpoint);
        }
    }
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> GatewayFailoverInterceptor::onError(HttpError& error)
{
    if (!isNetworkFailure(error)) {
        co_return std::nullopt;
    }
    const auto seed = error.request.gatewaySeed;
    if (!seed) {
        co_return std::nullopt;
    }
    const std::optional<QString> main = m_manager.mainEndpoint();
    if (!main || main->isEmpty()) {
        co_return std::nullopt;
    }
    // A POST that may have reached the server stops here, before any probing.
    if (!isSafeToRepeat(error, *seed)) {
        co_return std::nullopt;
    }
    const GatewayRequestState& gateway = error.request.gateway;
    QString current = gateway.currentEndpoint.trimmed();
    if (current.isEmpty()) {
        current = gateway.endpointOverride.trimmed();
    }
    const QStringList attempted = gateway.attemptedEndpoints;
    const QString own = seed->gateway.endpointOverride.trimmed();
    const bool ownFailed = !own.isEmpty() && own == current;
    // The caller's original choice wins, then the current state; with neither set, the user may be
    // asked.
    const bool allowInteractive =
        seed->gateway.allowInteractiveProbe.value_or(gateway.allowInteractiveProbe.value_or(true));

    // The caller's own endpoint failed, so the main one gets its turn with a fresh retry count.
    if (ownFailed && !attempted.contains(*main)) {
        co_return co_await retryWithEndpoint(attempted, *main, 0, seed);
    }
    // With main endpoint A, the first failure repeats on A with count 1 and the second starts a
    // search. If that finds B, the request goes there with count 0, and B, now the main endpoint,
    // gets one repeat too. Endpoints already attempted are not accepted from a search, which keeps
    // the chain finite.
    if (current == *main) {
        const int count = gateway.mainEndpointRetries;
        if (count < 1) {
            co_return co_await retryWithEndpoint(attempted, *main, count + 1, seed);
        }
        const auto next =
            co_await m_manager.probeForNewMain(allowInteractive, texts::gatewayMainEndpointNetworkFailed());
        if (next && !next->isEmpty() && !attempted.contains(*next)) {
            co_return co_await retryWithEndpoint(attempted, *next, 0, seed);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<HttpResponse> GatewayFailoverInterceptor::retryWithEndpoint(QStringList attempted, QString endpoint,
    int count, std::shared_ptr<const HttpRequestOptions> seed)
{
    if (!attempted.contains(endpoint)) {
        attempted.append(endpoint);
    }
    HttpRequestOptions repeat = *seed;
    // Keeping the seed stops onRequest() from making a new one, in which the endpoint set below
    // would look like the caller's own.
    repeat.gatewaySeed = seed;
    repeat.gateway.attemptedEndpoints = attempted;
    repeat.gateway.currentEndpoint = endpoint;
    repeat.gateway.mainEndpointRetries = count;
    repeat.gateway.endpointOverride = endpoint;
    try {
        co_return co_await m_client.send(std::move(repeat));
    } catch (const HttpError&) {
        throw;
    } catch (const std::exception& e) {
        // Other exceptions are wrapped, so callers see an HttpError that carries the original
        // request.
        throw HttpError::carrying(e, *seed);
    }
}

}  // namespace veskar
