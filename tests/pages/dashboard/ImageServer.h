/*
 * Answers HTTP requests on the loopback interface with bodies chosen by path. The constructor
 * encodes one image as PNG and starts listening; data arriving on a connection then leads to the
 * method that counts the request, writes a reply and closes. It all runs from Qt's event loop, so
 * a test has to keep that loop turning to get an answer.
 */
#pragma once

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace veskar {

/// A loopback server with a few fixed answers; "/slow" never answers.
class ImageServer : public QObject {
public:
    explicit ImageServer(QImage image = {})
    {
        if (image.isNull()) {
            image = QImage(40, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
        }
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Port 0 lets the system pick a free port; url() reads the chosen one back.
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
    int requests = 0;

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray head = socket->readAll();
        ++requests;
        // "GET /ok.png HTTP/1.1" gives "/ok.png"; with no second word value() gives an empty
        // array, which goes unanswered.
        const QByteArray path = head.split(' ').value(1);
        QByteArray body;
        if (path == "/ok.png") {
            body = m_png;
        } else if (path == "/big.png") {
            body = QByteArray(64 * 1024, 'x');
        } else if (path == "/text") {
            body = "not an image";
        } else {
            return;  // "/slow"
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_png;
};

}  // namespace veskar
