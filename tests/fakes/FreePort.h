#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace veskar {

/// A loopback port that nothing listens on: chosen by the system, then released. For a peer
/// that must be given a port of its own (the core's mixed port, where 0 means "off").
inline quint16 freeLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

}  // namespace veskar
