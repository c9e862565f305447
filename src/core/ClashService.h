#pragma once

#include "core/ClashHandlerInterface.h"
#include "core/LineSplitter.h"

#include <QPointer>
#include <QTcpServer>

#include <functional>

class QProcess;
class QTcpSocket;

namespace veskar {

class HelperAccess;

/// The desktop transport of the core bridge. Opens a loopback server, starts the core with the
/// server's port as its only argument (through the helper service when it runs and accepts,
/// otherwise as a child process), and exchanges protocol lines with the core that connects.
///
/// Only the core this service started may hold the connection: a connection arriving while
/// none is expected is refused. When the core exits or its connection drops, every pending
/// request ends at once and the host restarts the core.
class ClashService : public ClashHandlerInterface {
    Q_OBJECT
public:
    struct Settings {
        /// The core executable, looked up at each start.
        std::function<QString()> corePath;
        /// Where the identifier of a directly started core is kept.
        QString corePidPath;
    };

    ClashService(Settings settings, CoreHost* host, HelperAccess* helper, QObject* parent = nullptr);
    ~ClashService() override;

    /// Binds the server and starts the first core without waiting for it. A server that cannot
    /// be bound is a fatal error for the host.
    void start();

    void sendMessage(const std::string& line, const std::string& requestId) override;
    /// True once the server is bound; false when it could not be bound.
    QCoro::Task<bool> preload() override;
    QCoro::Task<bool> shutdown() override;
    /// Starts the core, or starts it again. A call while a start is in progress returns at
    /// once. Throws when the core executable cannot be started.
    QCoro::Task<void> reStart();
    /// Closes the server (once, at exit).
    bool destroy();

    quint16 serverPort() const;
    bool isConnected() const;
    bool hasChild() const { return m_child != nullptr; }
    bool isStarting() const { return m_starting; }
    /// The identifier of the directly started core, or 0.
    qint64 childPid() const;

Q_SIGNALS:
    /// A core connected and requests now go to it.
    void connected();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handleLine(const QByteArray& line);
    void onCoreLost(const QString& reason);
    void dropConnection();
    /// Ends every request still waiting, also those not yet written for want of a connection.
    void endWaitingRequests();
    void writePidFile(qint64 pid) const;
    void removePidFile() const;

    Settings m_settings;
    HelperAccess* m_helper;
    QTcpServer m_server;
    bool m_bound = false;
    QPointer<QTcpSocket> m_connection;
    LineSplitter m_splitter;
    bool m_awaitingConnection = false;
    bool m_everConnected = false;
    bool m_lossHandled = false;
    struct Unsent {
        std::string id;
        QByteArray line;
    };
    /// Requests written before a core connected, kept with their identifiers.
    QList<Unsent> m_outbox;
    QProcess* m_child = nullptr;
    bool m_starting = false;
};

}  // namespace veskar
