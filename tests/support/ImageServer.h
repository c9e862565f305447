/*
 * Answers HTTP requests on the loopback interface with canned replies. The constructor encodes one
 * picture into a table keyed by path and starts listening; data arriving on a connection goes to
 * `answer`, which picks the reply by path. Everything runs on signals, so an event loop must run
 * in the server's thread.
 */
#pragma once

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace veskar {

/// A loopback server with a few fixed answers (one image in three formats, and "/hop<n>" n
/// redirects away from it); "/slow" never answers.
class ImageServer : public QObject {
public:
    explicit ImageServer(QImage image = {})
    {
        if (image.isNull()) {
            image = QImage(40, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
        }
        for (const char* format : {"png", "bmp", "xpm"}) {
            // Writes straight into the table's entry; the buffer is gone before the next insertion
            // can move it.
            QBuffer buffer(&m_files[QByteArray("/ok.") + format]);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
        }
        // Port 0 lets the system pick a free one, which `url` reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url(const char* path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromUtf8(path)));
    }
    // Counts redirects too: following "/hop2" to its picture adds 3.
    int requests = 0;

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray head = socket->readAll();
        ++requests;
        // "GET /ok.png HTTP/1.1" yields "/ok.png"; without a second word the path is empty and
        // gets no answer.
        const QByteArray path = head.split(' ').value(1);
        QByteArray body;
        if (m_files.contains(path)) {
            body = m_files.value(path);
        } else if (path == "/big.png") {
            body = QByteArray(64 * 1024, 'x');
        } else if (path == "/text") {
            body = "not an image";
        } else if (path.startsWith("/hop")) {
            // "/hop<n>" is n redirects away from the PNG picture.
            const int left = path.mid(4).toInt();
            if (left > 0) {
                socket->write("HTTP/1.1 302 Found\r\nLocation: /hop" + QByteArray::number(left - 1) +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            body = m_files.value("/ok.png");
        } else {
            return;  // "/slow"
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_files;  // "/ok.png", "/ok.bmp", "/ok.xpm"
};

}  // namespace veskar
