/*
 * Checks how VeskarHttpOverrides chooses between the local proxy and a direct connection, both as
 * the text from handleFindProxy and as the QNetworkProxy from queryProxy, and what it writes to
 * its log. The running flag, the port and the log are static and so shared by the whole process:
 * the tests set what they need before asking and switch running off again before they end.
 */
#include "proxycore/VeskarHttpOverrides.h"

#include <QNetworkProxy>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(HttpOverrides, OnlyTheLiteralLoopbackAddressBypassesARunningProxy)
{
    VeskarHttpOverrides::setRunning(false);
    VeskarHttpOverrides::setMixedPort(7890);
    for (const char* url : {"https://example.com/x", "http://localhost:9/", "http://127.0.0.1:16783/ping"}) {
        EXPECT_EQ(VeskarHttpOverrides::handleFindProxy(QUrl(QString::fromUtf8(url))), QStringLiteral("DIRECT")) << url;
    }
    VeskarHttpOverrides::setRunning(true);
    EXPECT_EQ(VeskarHttpOverrides::handleFindProxy(QUrl(QStringLiteral("https://example.com/x"))),
        QStringLiteral("PROXY localhost:7890"));
    // The name localhost goes through the proxy although it usually means this machine; the bypass
    // holds for the address written as 127.0.0.1.
    EXPECT_EQ(VeskarHttpOverrides::handleFindProxy(QUrl(QStringLiteral("http://localhost:9/"))),
        QStringLiteral("PROXY localhost:7890"));
    EXPECT_EQ(VeskarHttpOverrides::handleFindProxy(QUrl(QStringLiteral("http://127.0.0.1:16783/ping"))),
        QStringLiteral("DIRECT"));
    VeskarHttpOverrides::setMixedPort(7891);  // takes effect for the next request
    VeskarHttpOverrides factory;
    const auto proxies = factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("https://example.com/"))));
    ASSERT_EQ(proxies.size(), 1);
    EXPECT_EQ(proxies[0].type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxies[0].port(), 7891);
    EXPECT_EQ(factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://127.0.0.1:1/"))))[0].type(),
        QNetworkProxy::NoProxy);
    // Plain sockets are no HTTP clients: a datagram socket could not bind through an HTTP proxy.
    for (const auto type : {QNetworkProxyQuery::TcpSocket, QNetworkProxyQuery::UdpSocket}) {
        EXPECT_EQ(factory.queryProxy(QNetworkProxyQuery(QStringLiteral("example.com"), 53, {}, type))[0].type(),
            QNetworkProxy::NoProxy);
    }
    EXPECT_EQ(factory.queryProxy(QNetworkProxyQuery(0, {}, QNetworkProxyQuery::TcpServer))[0].type(),
        QNetworkProxy::NoProxy);
    VeskarHttpOverrides::setRunning(false);
    EXPECT_EQ(VeskarHttpOverrides::loggable(QUrl(QStringLiteral("https://user:pw@h.example/p?token=s#f"))),
        QStringLiteral("https://h.example/p"));
}

TEST(HttpOverrides, EachDecisionIsLoggedWithoutCredentialsOrQuery)
{
    QStringList log;
    // The callback holds a reference to the local list, so setLog({}) has to run before the test
    // ends; the request after it shows that nothing is added any more.
    VeskarHttpOverrides::setLog([&](const QString& line) { log.append(line); });
    VeskarHttpOverrides::setMixedPort(7890);
    VeskarHttpOverrides::setRunning(true);
    VeskarHttpOverrides::handleFindProxy(QUrl(QStringLiteral("https://user:pw@sub.example/s?token=secret#x")));
    VeskarHttpOverrides::setRunning(false);
    VeskarHttpOverrides factory;
    factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://localhost:9/a"))));
    // Leaves no entry: the expected list has two lines for the three decisions made while the log
    // is set.
    VeskarHttpOverrides::handleFindProxy(QUrl(QStringLiteral("http://127.0.0.1:16783/ping")));
    VeskarHttpOverrides::setLog({});
    VeskarHttpOverrides::handleFindProxy(QUrl(QStringLiteral("https://after.example/")));
    EXPECT_EQ(log,
        (QStringList{QStringLiteral("find https://sub.example/s proxy:true"),
            QStringLiteral("find http://localhost:9/a proxy:false")}));
}

}  // namespace
}  // namespace veskar
