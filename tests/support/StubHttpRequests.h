#pragma once

#include <QByteArray>
#include <QTcpSocket>

namespace veskar::test {

/// Takes the complete request heads that have come in on a stub server's socket off `buffer`:
/// a GET goes to `onGet`, anything else is answered 405 at once. The stub servers here answer
/// downloads only and read no request body.
template<class OnGet> void takeGetRequests(QTcpSocket* socket, QByteArray& buffer, OnGet onGet)
{
    buffer += socket->readAll();
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray method = buffer.left(buffer.indexOf(' '));
        buffer.remove(0, end + 4);
        if (method != "GET") {
            socket->write("HTTP/1.1 405 Stub\r\nContent-Length: 0\r\n\r\n");
            continue;
        }
        onGet();
    }
}

}  // namespace veskar::test
