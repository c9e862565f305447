#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace veskar {

/// One request as the stub read it; `path` is the whole request target, query included.
struct StubRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  ///< lower-case names
    QByteArray body;

    /// A header's value, the name in any case; empty when absent.
    QByteArray header(QByteArrayView name) const { return headers.value(name.toByteArray().toLower()); }
};

/// How the stub answers one request.
struct StubReply {
    /// `respond` sends the reply; `drop` aborts the connection; `hang` never answers; `held`
    /// keeps the reply until the test calls `releaseHeld`; `cut` sends the reply and closes the
    /// connection, and a Content-Length among the headers replaces the body's own, so a reply can
    /// promise more than it sends. `drip` sends the status line and headers (a length of 1000
    /// unless they name one), then the body one byte per `dripMs`, over again until the named
    /// length has gone; an empty body drips "x". `stall` sends the body as it stands, raw (a part
    /// of a reply, or nothing), and then no more, the connection left open.
    enum class Mode { respond, drop, hang, drip, held, cut, stall };
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Mode mode = Mode::respond;
    int dripMs = 20;

    /// A reply whose body is the JSON document.
    template<typename Json> static StubReply json(int status, const Json& body)
    {
        return StubReply{status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump()),
            Mode::respond};
    }

    /// The value of a header the reply names itself, the name in any case.
    std::optional<QByteArray> header(const QByteArray& name) const
    {
        const auto it = std::find_if(headers.begin(), headers.end(),
            [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
        return it == headers.end() ? std::nullopt : std::optional(it->second);
    }
};

/// A loopback HTTP/1.1 server for client tests, on 127.0.0.1 with a port chosen by the system.
/// Each request is answered by the handler; connections stay open, so one may carry several.
class StubHttpServer : public QObject {
public:
    using Handler = std::function<StubReply(const StubRequest&)>;

    explicit StubHttpServer(Handler onRequest) : handler(std::move(onRequest))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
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
        for (const auto& s : m_sockets) {
            if (s) {
                s->abort();
            }
        }
    }

    /// Sends the replies kept by `held`.
    void releaseHeld()
    {
        for (const auto& [socket, reply] : std::exchange(m_held, {})) {
            if (socket) {
                write(socket, reply);
            }
        }
    }

    /// Takes the first whole request off the front of `buffer`; nothing while it is incomplete.
    static std::optional<StubRequest> takeRequest(QByteArray& buffer)
    {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return std::nullopt;
        }
        StubRequest r;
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

    QList<StubRequest> requests;
    /// Connections the client closed (or that were dropped).
    int closedConnections = 0;
    Handler handler;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        while (const auto request = takeRequest(buffer)) {
            requests.append(*request);
            const StubReply reply = handler(*request);
            switch (reply.mode) {
            case StubReply::Mode::drop:
                socket->abort();
                return;
            case StubReply::Mode::hang:
                return;
            case StubReply::Mode::stall:
                socket->write(reply.body);
                return;
            case StubReply::Mode::held: {
                StubReply now = reply;
                now.mode = StubReply::Mode::respond;
                m_held.append({socket, now});
                return;
            }
            case StubReply::Mode::drip:
                socket->write(head(reply, reply.header("Content-Length").value_or("1000")));
                drip(socket, reply);
                return;
            case StubReply::Mode::cut:
                write(socket, reply);
                socket->disconnectFromHost();
                return;
            case StubReply::Mode::respond:
                write(socket, reply);
                break;
            }
        }
    }

    // The status line and headers, with the Content-Length the reply names or else `length`.
    static QByteArray head(const StubReply& reply, const QByteArray& length)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
        for (const auto& [n, v] : reply.headers) {
            out += n + ": " + v + "\r\n";
        }
        if (!reply.header("Content-Length")) {
            out += "Content-Length: " + length + "\r\n";
        }
        return out + "\r\n";
    }

    static void write(QTcpSocket* socket, const StubReply& reply)
    {
        socket->write(head(reply, QByteArray::number(reply.body.size())) + reply.body);
    }

    static void drip(QTcpSocket* socket, const StubReply& reply)
    {
        const QByteArray body = reply.body.isEmpty() ? QByteArray("x") : reply.body;
        const qsizetype length = reply.header("Content-Length").value_or("1000").toLongLong();
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, length, sent = qsizetype(0)]() mutable {
            socket->write(body.mid(sent % body.size(), 1));
            if (++sent == length) {
                timer->stop();
            }
        });
        timer->start(reply.dripMs);
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, StubReply>> m_held;
};

}  // namespace veskar
