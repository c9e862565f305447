#pragma once

#include "fakes/FreePort.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"

#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>

#include <functional>

namespace veskar::test {

/// Whether something accepts connections on the loopback port.
inline bool acceptsOnLoopback(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(500);
}

/// Starts a program that takes the loopback port it is given (`arguments` of that port): a free
/// one is picked, and when another program takes it first the program ends at once and the next
/// one is tried. The port it listens on, or 0.
inline quint16 startOnFreeLoopbackPort(QProcess& process, const QString& program,
    const std::function<QStringList(quint16 port)>& arguments)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const quint16 port = freeLoopbackPort();
        endWithParent(process);
        process.start(program, arguments(port));
        if (!process.waitForStarted(5000))
            continue;
        if (waitUntil([&] { return process.state() != QProcess::Running || acceptsOnLoopback(port); }, 5000) &&
            process.state() == QProcess::Running)
            return port;
        process.waitForFinished(2000);
    }
    return 0;
}

}  // namespace veskar::test
