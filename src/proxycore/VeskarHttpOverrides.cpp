/*
 * Decides per request whether HTTP traffic goes through the local mixed port or straight out. The
 * Qt factory hook and the textual form share one decision, which reads static atomics changed by
 * the setters, so a start, stop or port change applies from the next query without reinstalling
 * the factory.
 */
#include "proxycore/VeskarHttpOverrides.h"

#include <QNetworkProxy>

namespace veskar {

std::atomic<bool> VeskarHttpOverrides::s_running{false};
std::atomic<int> VeskarHttpOverrides::s_mixedPort{0};
std::atomic<std::shared_ptr<const VeskarHttpOverrides::LogSink>> VeskarHttpOverrides::s_log;

std::optional<int> VeskarHttpOverrides::proxyPortFor(const QUrl& url)
{
    // Decided before logging, so these requests leave no log line. The comparison is by text: the
    // host name localhost is not exempt.
    if (url.host() == QStringLiteral("127.0.0.1")) {
        return std::nullopt;
    }
    const bool running = s_running.load();
    const int port = s_mixedPort.load();
    // The loaded pointer holds its own share of the sink, so replacing the sink on another thread
    // cannot destroy it during the call.
    if (const auto log = s_log.load(); log && *log) {
        (*log)(QStringLiteral("find ") + loggable(url) + QStringLiteral(" proxy:") +
            (running ? QStringLiteral("true") : QStringLiteral("false")));
    }
    return running ? std::optional<int>(port) : std::nullopt;
}

QString VeskarHttpOverrides::handleFindProxy(const QUrl& url)
{
    const auto port = proxyPortFor(url);
    // With the proxy running on mixed port 7890 this gives "PROXY localhost:7890".
    return port ? QStringLiteral("PROXY localhost:") + QString::number(*port) : QStringLiteral("DIRECT");
}

QList<QNetworkProxy> VeskarHttpOverrides::queryProxy(const QNetworkProxyQuery& query)
{
    if (query.queryType() != QNetworkProxyQuery::UrlRequest) {
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }
    const auto port = proxyPortFor(query.url());
    if (!port) {
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }
    return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("localhost"), static_cast<quint16>(*port))};
}

void VeskarHttpOverrides::setRunning(bool running)
{
    s_running.store(running);
}

void VeskarHttpOverrides::setMixedPort(int port)
{
    s_mixedPort.store(port);
}

void VeskarHttpOverrides::setLog(LogSink log)
{
    s_log.store(log ? std::make_shared<const LogSink>(std::move(log)) : nullptr);
}

void VeskarHttpOverrides::install()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new VeskarHttpOverrides);
}

QString VeskarHttpOverrides::loggable(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

}  // namespace veskar
