/*
 * Serves scripted replies on a loopback port. Bytes collect in one buffer per socket until a whole
 * request can be taken; it is then recorded and given to the handler, and the reply closes the
 * connection. All of this runs on signals, so the event loop must be running.
 */
#pragma once

#include "fakes/StubHttpServer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace veskar {

/// A loopback HTTP/1.1 server for client tests (the helper API, profile downloads). Each
/// request is answered by `handler`; a handler that returns nothing leaves the client waiting.
class FakeHttpServer : public QObject {
public:
    using Request = StubRequest;
    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    using Handler = std::function<std::optional<Response>(const Request&)>;

    explicit FakeHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<Request> requests;

    static std::optional<Request> takeRequest(QByteArray& buffer) { return StubHttpServer::takeRequest(buffer); }

private:
    void onData(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        const auto r = takeRequest(buffer);
        // An incomplete request stays in the buffer and is tried again when more data arrives.
        if (!r) {
            return;
        }
        buffer.clear();
        // Recorded before the handler runs, so the list also holds requests that get no answer.
        requests.append(*r);
        const auto response = m_handler(*r);
        if (!response) {
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + " X\r\n";
        for (const auto& [name, value] : response->headers) {
            out += name + ": " + value + "\r\n";
        }
        // The length is worked out here, so a handler should not add its own Content-Length.
        out += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\nConnection: close\r\n\r\n";
        out += response->body;
        s->write(out);
        // Pending bytes are still sent before the socket closes; its disconnected signal then
        // deletes it.
        s->disconnectFromHost();
    }

    Handler m_handler;
    QTcpServer m_server;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace veskar
