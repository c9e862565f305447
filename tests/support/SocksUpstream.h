#pragma once

#include "fakes/FreePort.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/LoopbackProgram.h"

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

namespace veskar::test {

/// A SOCKS5 upstream (microsocks at `program`) on a loopback port. microsocks takes the port
/// it is given: a free one is picked, and when another program takes it first microsocks ends
/// at once and the next one is tried.
class SocksUpstream {
public:
    explicit SocksUpstream(const QString& program)
    {
        m_port = startOnFreeLoopbackPort(m_process, program, [](quint16 port) {
            return QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                QString::number(port)};
        });
    }
    ~SocksUpstream()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    quint16 port() const { return m_port; }

    static bool accepts(quint16 port) { return acceptsOnLoopback(port); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

/// A page fetched through the core's mixed port as an HTTP proxy: the body, or nothing when the
/// port refused or gave no whole answer.
inline std::optional<QByteArray> fetchThroughProxy(quint16 proxyPort, const QString& url)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, proxyPort);
    if (!socket.waitForConnected(3000))
        return std::nullopt;
    const QByteArray host = QUrl(url).authority().toUtf8();
    socket.write("GET " + url.toUtf8() + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    waitUntil(
        [&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    reply += socket.readAll();
    const qsizetype split = reply.indexOf("\r\n\r\n");
    if (!reply.startsWith("HTTP/1.1 200") || split < 0)
        return std::nullopt;
    return reply.mid(split + 4);
}

}  // namespace veskar::test
