/*
 * Speaks newline-separated JSON over loopback TCP. Incoming bytes are cut into lines, stored, and
 * parsed for onRequest when it is set; a test answers with reply or pushes raw bytes with send.
 * Lines arrive only while the event loop runs.
 */
#pragma once

#include "support/AwaitTask.h"

#include <QHostAddress>
#include <QList>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <functional>

namespace veskar {

/// A stand-in for the core's end of the protocol socket inside the test process: connects to
/// the application's server, collects request lines and sends whatever the test scripts.
class FakeCorePeer : public QObject {
public:
    explicit FakeCorePeer(quint16 port)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_buffer += m_socket.readAll();
            qsizetype end = 0;
            // One read may bring part of a line or several: `a\nb\nc` yields a and b, and c stays
            // buffered until its newline comes.
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                lines.append(line);
                if (onRequest) {
                    onRequest(nlohmann::json::parse(line.toStdString()));
                }
            }
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }

    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Repeats the request's method and id so the application can match the answer; the request
    // must contain both keys.
    void reply(const nlohmann::json& request, const nlohmann::json& data)
    {
        nlohmann::json r{{"method", request["method"]}, {"data", data}, {"id", request["id"]}};
        send(QByteArray::fromStdString(r.dump() + "\n"));
    }
    // Counts the lines since construction, not since the last wait.
    bool waitForLines(int count)
    {
        return waitUntil([&] { return lines.size() >= count; });
    }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void close() { m_socket.disconnectFromHost(); }

    QList<QByteArray> lines;
    std::function<void(const nlohmann::json&)> onRequest;

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

}  // namespace veskar
