/*
 * Decides per request whether the application's traffic goes directly or through the local HTTP
 * proxy of a running core. Two static atomics, the running flag and the port, are shared by both
 * query methods and may be set from another thread. The port should be set before the flag: while
 * the flag is true and the port still 0, queries name port 0.
 */
#include "core/VeskarHttpOverrides.h"

#include <QNetworkProxy>

namespace veskar {

std::atomic<bool> VeskarHttpOverrides::s_running{false};
std::atomic<int> VeskarHttpOverrides::s_mixedPort{0};

namespace {

bool bypasses(const QUrl& url)
{
    return url.host() == QStringLiteral("127.0.0.1");
}

}  // namespace

QString VeskarHttpOverrides::handleFindProxy(const QUrl& url)
{
    if (bypasses(url) || !s_running.load()) {
        return QStringLiteral("DIRECT");
    }
    return QStringLiteral("PROXY localhost:") + QString::number(s_mixedPort.load());
}

QList<QNetworkProxy> VeskarHttpOverrides::queryProxy(const QNetworkProxyQuery& query)
{
    // Queries for plain sockets carry a host name but no URL, so one is built for the same bypass
    // test.
    const QUrl url = query.url().isValid() && !query.url().host().isEmpty()
        ? query.url()
        : QUrl(QStringLiteral("http://") + query.peerHostName());
    if (bypasses(url) || !s_running.load()) {
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }
    return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("localhost"),
        static_cast<quint16>(s_mixedPort.load()))};
}

void VeskarHttpOverrides::setRunning(bool running)
{
    s_running.store(running);
}

void VeskarHttpOverrides::setMixedPort(int port)
{
    s_mixedPort.store(port);
}

void VeskarHttpOverrides::install()
{
    // Qt takes ownership of the factory and deletes it when another is set.
    QNetworkProxyFactory::setApplicationProxyFactory(new VeskarHttpOverrides);
}

QString VeskarHttpOverrides::loggable(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

}  // namespace veskar
