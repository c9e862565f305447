#pragma once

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
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  ///< lower-case names
        QByteArray body;

        /// A header's value, the name in any case; empty when absent.
        QByteArray header(QByteArrayView name) const { return headers.value(name.toByteArray().toLower()); }
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    using Handler = std::function<std::optional<Response>(const Request&)>;

    explicit FakeHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<Request> requests;

    /// Takes the first whole request off the front of `buffer`; nothing while it is incomplete.
    static std::optional<Request> takeRequest(QByteArray& buffer)
    {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return std::nullopt;
        }
        Request r;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            if (colon > 0) {
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
        }
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length) {
            return std::nullopt;
        }
        r.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        return r;
    }

private:
    void onData(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        const auto r = takeRequest(buffer);
        if (!r) {
            return;
        }
        buffer.clear();
        requests.append(*r);
        const auto response = m_handler(*r);
        if (!response) {
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + " X\r\n";
        for (const auto& [name, value] : response->headers) {
            out += name + ": " + value + "\r\n";
        }
        out += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\nConnection: close\r\n\r\n";
        out += response->body;
        s->write(out);
        s->disconnectFromHost();
    }

    Handler m_handler;
    QTcpServer m_server;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace veskar
