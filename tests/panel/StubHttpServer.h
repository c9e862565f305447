/*
 * Runs a scripted HTTP server inside the test process, so that client code can be tried against
 * normal, cut, silent, slow or delayed answers. Bytes from a socket gather in that socket's own
 * buffer; a complete request is recorded, handed to the handler, and the reply decides what is
 * written and whether reading goes on. Replies marked as held wait in a list until the test
 * releases them. A separate helper decrypts a recorded request so that a test can look at the
 * document inside.
 */
#pragma once

#include "fakes/FakeHttpServer.h"
#include "panel/GatewayCrypto.h"
#include "panel/PanelJson.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace veskar::test {

/// `path` is the whole request target, query included.
using StubRequest = FakeHttpServer::Request;

struct StubReply {
    /// `drip` sends the status line and headers (a length of 1000 unless they name one), then
    /// the body one byte per `dripMs`.
    /// `held` keeps the reply until the test calls `releaseHeld`.
    enum class Mode { respond, drop, hang, drip, held };
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Mode mode = Mode::respond;
    int dripMs = 20;

    static StubReply json(int status, const Json& body)
    {
        return StubReply{status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump()), Mode::respond};
    }
};

/// A small HTTP/1.1 server on 127.0.0.1 with a port chosen by the system.
class StubHttpServer : public QObject {
public:
    using Handler = std::function<StubReply(const StubRequest&)>;

    explicit StubHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        // Port 0 asks the system for a free port. The origin must be read while the server
        // listens, because Qt reports port 0 once it is closed.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting clients, so the queue is emptied each time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++closedConnections; });
            }
        });
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    void close()
    {
        m_server.close();
        // A socket that is already destroyed reads as null here and is skipped. The others are cut
        // at once, without flushing unsent bytes.
        for (const auto& s : m_sockets) {
            if (s) {
                s->abort();
            }
        }
    }

    /// Sends the replies kept by `held`.
    void releaseHeld()
    {
        // The list is emptied before anything is written, so a second call cannot send the same
        // reply twice.
        for (const auto& [socket, reply] : std::exchange(m_held, {})) {
            if (socket) {
                write(socket, reply);
            }
        }
    }

    QList<StubRequest> requests;
    /// Connections the client closed (or that were dropped).
    int closedConnections = 0;
    Handler m_handler;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        // A request may arrive in pieces; an incomplete one stays in the buffer until the next
        // readyRead adds to it.
        buffer += socket->readAll();
        // Connections are kept open, so one may carry several requests.
        while (const auto request = FakeHttpServer::takeRequest(buffer)) {
            // Recording comes before the handler runs, so a handler that counts `requests` already
            // sees the one it is answering.
            requests.append(*request);
            const StubReply reply = m_handler(*request);
            if (reply.mode == StubReply::Mode::drop) {
                socket->abort();
                return;
            }
            if (reply.mode == StubReply::Mode::hang) {
                return;
            }
            if (reply.mode == StubReply::Mode::held) {
                StubReply now = reply;
                now.mode = StubReply::Mode::respond;
                m_held.append({socket, now});
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
            for (const auto& [n, v] : reply.headers) {
                out += n + ": " + v + "\r\n";
            }
            if (reply.mode == StubReply::Mode::drip) {
                // Header names ignore case in HTTP, so "content-length" counts as announced too.
                const bool announced = std::any_of(reply.headers.begin(), reply.headers.end(),
                    [](const auto& h) { return h.first.compare("Content-Length", Qt::CaseInsensitive) == 0; });
                // With 1000 bytes announced and one sent every 20 ms, the body would need about 20
                // seconds, long enough for a client's timeout to strike first.
                socket->write(out + (announced ? "" : "Content-Length: 1000\r\n") + "\r\n");
                drip(socket, reply.dripMs);
                return;
            }
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
            socket->write(out);
        }
    }

    void write(QTcpSocket* socket, const StubReply& reply)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
        for (const auto& [n, v] : reply.headers) {
            out += n + ": " + v + "\r\n";
        }
        socket->write(out + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body);
    }

    void drip(QTcpSocket* socket, int intervalMs)
    {
        auto* timer = new QTimer(socket);
        // Each tick sends the letter x; the reply's own body is not used in this mode.
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        timer->start(intervalMs);
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, StubReply>> m_held;
};

/// Opens a sealed request with the given encryption key; the inner document or null.
inline Json openSealed(const StubRequest& request, const QByteArray& encKey)
{
    try {
        const Json body = Json::parse(request.body.toStdString());
        const auto random = gatewaycrypto::base64UrlDecode(request.header("X-Nonce"));
        const auto ct = gatewaycrypto::base64UrlDecode(QByteArray::fromStdString(body.at("ciphertext").get<std::string>()));
        const auto tag = gatewaycrypto::base64UrlDecode(QByteArray::fromStdString(body.at("tag").get<std::string>()));
        // The authenticated data is the timestamp as eight big-endian bytes followed by the
        // decoded nonce header. A timestamp of 258 ends in the bytes 1 and 2.
        QByteArray aad(8, '\0');
        auto ts = static_cast<quint64>(request.header("X-Timestamp").toLongLong());
        for (int i = 7; i >= 0; --i) {
            aad[i] = char(ts & 0xff);
            ts >>= 8;
        }
        aad += *random;
        // Only the first 12 bytes of the header value serve as the GCM nonce, while all of it is
        // authenticated above.
        const auto plain = gatewaycrypto::aesGcmDecrypt(encKey, random->left(12), aad, *ct, *tag);
        return plain ? Json::parse(plain->toStdString()) : Json();
    } catch (const std::exception&) {
        return Json();
    }
}

}  // namespace veskar::test
