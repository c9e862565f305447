#pragma once

#include "base/LineSplitter.h"
#include "proxycore/ClashHandlerInterface.h"

#include <QPointer>
#include <QTcpServer>

#include <deque>
#include <functional>
#include <list>
#include <unordered_map>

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
/// request ends at once; a core that had connected is restarted by the host, one that never
/// connected is reported as a failed start.
class ClashService : public ClashHandlerInterface {
    Q_OBJECT
public:
    /// Where the service is in its life. Every change goes through one transition, which also
    /// owns what each phase holds: the connection, the requests waiting to be written, and
    /// the reports to the host.
    enum class Phase {
        unbound,  ///< the local port is not open yet
        idle,  ///< no core: before the first start and after a shutdown
        starting,  ///< a start runs: the old core is stopped and the new one launched
        waiting,  ///< the core was launched; requests wait for its connection
        connected,  ///< requests go to the core's connection
        lost,  ///< the connected core went away; the host was asked to restart it
        failed,  ///< the core could not be started, or it died before it connected
        closed,  ///< the local port was closed at exit
    };
    Q_ENUM(Phase)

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
    /// once. Throws when the core executable cannot be started (the service is then Failed).
    QCoro::Task<void> reStart();
    /// Closes the server (once, at exit).
    bool destroy();

    Phase phase() const { return m_phase; }
    quint16 serverPort() const;
    bool isConnected() const { return m_phase == Phase::connected; }
    bool isStarting() const { return m_phase == Phase::starting; }
    bool hasChild() const { return m_child != nullptr; }
    /// The identifier of the directly started core, or 0.
    qint64 childPid() const;
    /// Requests waiting for a core to connect before they are written.
    std::size_t unsentCount() const { return m_outbox.size(); }

signals:
    void phaseChanged(veskar::ClashService::Phase phase);
    /// A core connected and requests now go to it.
    void connected();
    /// The connected core exited or its connection dropped; the host was asked to restart it.
    void coreLost(const QString& reason);
    /// The core could not be started, or it exited before it connected. Nothing restarts it:
    /// the core stays down until the next `reStart`.
    void startFailed(const QString& reason);

protected:
    void requestEnded(const std::string& id) override;

private:
    static bool allowed(Phase from, Phase to);
    /// The one place the phase changes; does what entering `next` means.
    /// `reason` is logged and signalled; `shown`, in the user's language, is what a toast says
    /// (the reason when empty).
    void enter(Phase next, const QString& reason = {}, const QString& shown = {});
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    /// Handles the lines waiting, in the order they came, until a long one goes to a worker.
    void takeLines();
    void handleLine(const QByteArray& line);
    /// Reads a line of the core into its value; throws when it is not JSON.
    static nlohmann::json parseLine(const QByteArray& line);
    void handleValue(nlohmann::json value);
    /// The core exited or its connection dropped.
    void onCoreGone(const QString& reason, const QString& shown);
    QCoro::Task<void> launch();
    /// Asks the helper service to stop its core and ends the child, if one is held.
    QCoro::Task<void> stopCore();
    void dropConnection();
    void writePidFile(qint64 pid) const;
    void removePidFile() const;

    Settings m_settings;
    HelperAccess* m_helper;
    QTcpServer m_server;
    Phase m_phase = Phase::unbound;
    QPointer<QTcpSocket> m_connection;
    LineSplitter m_splitter;
    /// Lines read but not handled yet: those behind a long line wait while a worker reads it.
    std::deque<QByteArray> m_lines;
    bool m_readingLongLine = false;
    /// Tells the lines of one core connection from those of the next.
    quint64 m_connectionCount = 0;
    struct Unsent {
        std::string id;
        QByteArray line;
    };
    /// Lines of requests made while no core is connected, in order; a request that ends
    /// leaves.
    std::list<Unsent> m_outbox;
    std::unordered_map<std::string, std::list<Unsent>::iterator> m_outboxIndex;
    QProcess* m_child = nullptr;
    QMetaObject::Connection m_childExit;
    /// Set while a start waits for its process to run: ends that wait.
    std::function<void()> m_abandonStart;
};

}  // namespace veskar
