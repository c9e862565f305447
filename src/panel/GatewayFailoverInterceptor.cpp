#include "panel/GatewayFailoverInterceptor.h"

#include "panel/GatewayEndpointManager.h"
#include "panel/HttpClient.h"
#include "panel/PanelTexts.h"

namespace veskar {

namespace {
const QString kOverride = QStringLiteral("gatewayEndpointOverride");
const QString kCurrent = QStringLiteral("_gatewayCurrentEndpoint");
const QString kAttempted = QStringLiteral("_gatewayAttemptedEndpoints");
const QString kRetryCount = QStringLiteral("_gatewayMainNetworkRetryCount");
const QString kAllowProbe = QStringLiteral("allowInteractiveProbe");

QString trimmedText(const QVariantMap& extras, const QString& key)
{
    return extras.value(key).toString().trimmed();
}
}  // namespace

GatewayFailoverInterceptor::GatewayFailoverInterceptor(GatewayEndpointManager& manager, HttpClient& client)
    : m_manager(manager), m_client(client)
{
}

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
    if (!options.gatewaySeed) {
        auto seed = std::make_shared<HttpRequestOptions>(options);
        seed->gatewaySeed.reset();
        options.gatewaySeed = seed;
    }
    QString endpoint = trimmedText(options.extras, kOverride);
    if (endpoint.isEmpty() && m_manager.mainEndpoint()) {
        endpoint = *m_manager.mainEndpoint();
    }
    if (!endpoint.isEmpty()) {
        options.extras.insert(kOverride, endpoint);
        options.extras.insert(kCurrent, endpoint);
        QStringList attempted = options.extras.value(kAttempted).toStringList();
        if (!attempted.contains(endpoint)) {
            attempted.append(endpoint);
        }
        options.extras.insert(kAttempted, attempted);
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
    if (!isSafeToRepeat(error, *seed)) {
        co_return std::nullopt;
    }
    const QVariantMap& extras = error.request.extras;
    QString current = trimmedText(extras, kCurrent);
    if (current.isEmpty()) {
        current = trimmedText(extras, kOverride);
    }
    const QStringList attempted = extras.value(kAttempted).toStringList();
    const QString own = trimmedText(seed->extras, kOverride);
    const bool ownFailed = !own.isEmpty() && own == current;
    bool allowInteractive = true;
    if (seed->extras.contains(kAllowProbe)) {
        allowInteractive = seed->extras.value(kAllowProbe).toBool();
    } else if (extras.contains(kAllowProbe)) {
        allowInteractive = extras.value(kAllowProbe).toBool();
    }

    if (ownFailed && !attempted.contains(*main)) {
        co_return co_await retryWithEndpoint(attempted, *main, 0, seed);
    }
    if (current == *main) {
        const int count = extras.value(kRetryCount, 0).toInt();
        if (count < 1) {
            co_return co_await retryWithEndpoint(attempted, *main, count + 1, seed);
        }
        const auto next = co_await m_manager.probeForNewMain(allowInteractive, texts::gatewayMainEndpointNetworkFailed());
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
    repeat.gatewaySeed = seed;
    repeat.extras.insert(kAttempted, attempted);
    repeat.extras.insert(kCurrent, endpoint);
    repeat.extras.insert(kRetryCount, count);
    repeat.extras.insert(kOverride, endpoint);
    try {
        co_return co_await m_client.send(std::move(repeat));
    } catch (const HttpError&) {
        throw;
    } catch (const std::exception& e) {
        throw HttpError::carrying(e, *seed);
    }
}

}  // namespace veskar
