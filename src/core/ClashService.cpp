/*
 * Runs the core as a separate process and exchanges lines of text with it over a loopback TCP
 * socket. start() opens the port, reStart() launches a core with that port number as its argument,
 * and the core connects back to onNewConnection(). From then on sendMessage() writes requests to
 * the socket, while onReadyRead() cuts what arrives into lines for handleLine(). A lost socket and
 * an ended child process both lead to onCoreLost(), which ends the waiting requests and asks the
 * host for a restart. start() has to come before reStart(), which throws while the port is not
 * bound.
 */
#include "core/ClashService.h"

#include "core/CoreHost.h"
#include "core/HelperAccess.h"
#include "model/BoundedJson.h"

#include <QCoro/QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTcpSocket>

namespace veskar {

namespace {

// Waits until the process runs or has failed to start, without blocking the event loop.
struct ProcessStartAwaiter {
    QProcess* process;
    QMetaObject::Connection started;
    QMetaObject::Connection failed;

    // A start can fail before the signals are connected. The state is then no longer Starting, and
    // the coroutine goes on at once instead of waiting for a signal that has already passed.
    bool await_ready() const noexcept { return process->state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto resume = [this, h] {
            // Both connections go before the coroutine resumes: a later errorOccurred, such as a
            // crash, would otherwise resume a handle that is no longer suspended here.
            QObject::disconnect(started);
            QObject::disconnect(failed);
            h.resume();
        };
        started = QObject::connect(process, &QProcess::started, process, resume);
        failed = QObject::connect(process, &QProcess::errorOccurred, process, resume);
    }
    bool await_resume() const noexcept { return process->state() == QProcess::Running; }
};

}  // namespace

ClashService::ClashService(Settings settings, CoreHost* host, HelperAccess* helper, QObject* parent)
    : ClashHandlerInterface(host, parent), m_settings(std::move(settings)), m_helper(helper)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ClashService::onNewConnection);
}

ClashService::~ClashService()
{
    if (m_child) {
        // The finished handler is cut off first, so that the kill does not run onCoreLost() on a
        // service being destroyed.
        m_child->disconnect(this);
        m_child->kill();
        m_child->waitForFinished(2000);
        removePidFile();
    }
}

void ClashService::start()
{
    // Port 0 lets the system choose a free port; reStart() reads the chosen number back and passes
    // it to the core.
    m_bound = m_server.listen(QHostAddress::LocalHost, 0);
    if (!m_bound) {
        const QString text = QStringLiteral("The core's local port could not be opened: ") + m_server.errorString();
        log(text);
        if (host()) {
            host()->fatalError(text);
        }
        return;
    }
    // The first start runs on its own; a failure is reported, not thrown at nobody.
    [](ClashService* self) -> QCoro::Task<> {
        // The service comes in as a parameter, not a capture: a parameter is copied into the
        // coroutine's frame, while captures would end with the temporary lambda at the first
        // suspension.
        try {
            co_await self->reStart();
        } catch (const std::exception& e) {
            self->log(QString::fromUtf8(e.what()));
            if (self->host()) {
                self->host()->showNotifier(QString::fromUtf8(e.what()));
            }
        }
    }(this);
}

QCoro::Task<bool> ClashService::preload()
{
    co_return m_bound;
}

quint16 ClashService::serverPort() const
{
    return m_server.serverPort();
}

bool ClashService::isConnected() const
{
    return m_connection && m_connection->state() == QAbstractSocket::ConnectedState;
}

qint64 ClashService::childPid() const
{
    return m_child ? m_child->processId() : 0;
}

void ClashService::sendMessage(const std::string& line, const std::string& requestId)
{
    QByteArray bytes = QByteArray::fromStdString(line);
    bytes.append('\n');
    if (isConnected()) {
        m_connection->write(bytes);
    } else {
        // Kept with its identifier: a request that ends before a core connects is not sent.
        m_outbox.append(Unsent{requestId, std::move(bytes)});
    }
}

void ClashService::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (!m_awaitingConnection) {
            // Nobody else may take over the core's line.
            log(QStringLiteral("refused a core connection that was not expected"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // One connection is admitted per start: reStart() sets the flag and the first arrival
        // clears it, so a second socket in the same loop is refused.
        m_awaitingConnection = false;
        m_everConnected = true;
        m_connection = socket;
        // Half a line left by an earlier core must not be joined to the first bytes of this one.
        m_splitter = LineSplitter();
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_connection) {
                onCoreLost(QStringLiteral("The core closed its connection"));
            }
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
            // A close by the core is left to the disconnected handler above, which reports it in
            // its own words.
            if (socket == m_connection && error != QAbstractSocket::RemoteHostClosedError) {
                onCoreLost(QStringLiteral("Core connection error: ") + socket->errorString());
            }
        });
        for (const Unsent& unsent : std::exchange(m_outbox, {})) {
            // Its caller was already told no answer came (a time-out): the core must not act
            // on it now.
            if (isWaiting(unsent.id)) {
                socket->write(unsent.line);
            }
        }
        Q_EMIT connected();
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are read here.
        if (socket->bytesAvailable() > 0) {
            onReadyRead(socket);
        }
    }
}

void ClashService::onReadyRead(QTcpSocket* socket)
{
    // Bytes of a replaced socket are drained and dropped; in the splitter they would mix with the
    // current core's lines.
    if (socket != m_connection) {
        socket->readAll();
        return;
    }
    const QList<QByteArray> lines = m_splitter.feed(socket->readAll());
    for (const QByteArray& line : lines) {
        handleLine(line);
    }
}

void ClashService::handleLine(const QByteArray& line)
{
    // Errors are caught per line, so one bad line does not cost the others of the same read.
    try {
        nlohmann::json value = json::parseBoundedOrDiscarded<nlohmann::json>(line);
        if (value.is_discarded()) {
            // Malformed UTF-8 becomes U+FFFD rather than losing the line.
            const QByteArray repaired = QString::fromUtf8(line).trimmed().toUtf8();
            value = json::parseBounded<nlohmann::json>(repaired);
        }
        handleResult(ActionResult::fromJson(std::move(value)));
    } catch (const std::exception& e) {
        log(QStringLiteral("core line dropped: ") + QString::fromUtf8(e.what()));
    }
}

void ClashService::onCoreLost(const QString& reason)
{
    // One death can be reported twice, by the socket closing and by the process ending. The first
    // report wins, and reStart() clears the flag for the next core.
    if (m_lossHandled) {
        return;
    }
    m_lossHandled = true;
    const bool wasRunning = m_everConnected;
    dropConnection();
    endWaitingRequests();
    log(reason);
    if (!host()) {
        return;
    }
    host()->showNotifier(reason);
    // A core that dies before it ever connected would die again at once: no restart loop.
    if (wasRunning) {
        host()->restartCore();
    }
}

void ClashService::endWaitingRequests()
{
    // Their callers are told now that no answer came: the lines must not reach a later core.
    m_outbox.clear();
    failPending();
}

void ClashService::dropConnection()
{
    if (QTcpSocket* socket = m_connection) {
        // Cleared before abort(), which can emit disconnected at once; a deliberate drop must not
        // be taken for a loss.
        m_connection = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

QCoro::Task<void> ClashService::reStart()
{
    if (m_starting) {
        co_return;
    }
    m_starting = true;
    // Clears the flag on return and on throw alike; left set, it would turn later calls into
    // no-ops.
    const auto clearStarting = qScopeGuard([this] { m_starting = false; });

    // Requests written to the old core will not be answered now.
    if (m_connection) {
        dropConnection();
        endWaitingRequests();
    }
    if (m_child) {
        co_await shutdown();
    }
    // Set after shutdown(), which clears it, and before the launch, because the core may connect
    // while this coroutine still waits for the start.
    m_awaitingConnection = true;
    m_everConnected = false;
    m_lossHandled = false;
    if (!m_bound) {
        throw std::runtime_error("The core cannot start: its local port is not open");
    }
    const QString port = QString::number(m_server.serverPort());
    const QString corePath = m_settings.corePath ? m_settings.corePath() : QString();

    // A missing, unusable or refusing helper falls through to the child process below. With a core
    // started by the helper m_child stays null, so childPid() is 0 and a loss shows through the
    // socket alone.
    if (m_helper && co_await m_helper->isUsable() && co_await m_helper->startCore(corePath, port)) {
        co_return;
    }

    auto* child = new QProcess(this);
    child->setProgram(corePath);
    child->setArguments({port});
    // The core's output is not shown; sending it nowhere keeps the child from blocking.
    child->setStandardOutputFile(QProcess::nullDevice());
    child->setStandardErrorFile(QProcess::nullDevice());
    child->start();
    ProcessStartAwaiter startAwaiter{child, {}, {}};
    // A process that failed to start emits no finished signal, so it is deleted here, before
    // m_child or the pid file refers to it.
    if (!co_await startAwaiter) {
        const QString error = child->errorString();
        child->deleteLater();
        throw std::runtime_error("The core could not be started: " + error.toStdString());
    }
    m_child = child;
    connect(child, &QProcess::finished, this, [this, child](int code, QProcess::ExitStatus) {
        if (child != m_child) {
            return;
        }
        m_child = nullptr;
        child->deleteLater();
        removePidFile();
        onCoreLost(QStringLiteral("The core exited (code %1)").arg(code));
    });
    writePidFile(child->processId());
}

QCoro::Task<bool> ClashService::shutdown()
{
    if (m_helper) {
        co_await m_helper->stopCore();
    }
    dropConnection();
    endWaitingRequests();
    m_awaitingConnection = false;
    // Taken out of m_child before the wait, during which the event loop runs: a second shutdown()
    // then finds no child to kill.
    if (QProcess* child = std::exchange(m_child, nullptr)) {
        // Otherwise the kill would arrive as finished and be handled as a lost core, ending in
        // another restart.
        child->disconnect(this);
        child->kill();
        co_await qCoro(child).waitForFinished();
        child->deleteLater();
    }
    removePidFile();
    co_return true;
}

bool ClashService::destroy()
{
    m_server.close();
    return true;
}

void ClashService::writePidFile(qint64 pid) const
{
    if (m_settings.corePidPath.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(m_settings.corePidPath).absolutePath());
    // QSaveFile puts the new content in place at commit(), so a reader does not meet a
    // half-written number.
    QSaveFile file(m_settings.corePidPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(pid));
        file.commit();
    }
}

void ClashService::removePidFile() const
{
    if (!m_settings.corePidPath.isEmpty()) {
        QFile::remove(m_settings.corePidPath);
    }
}

}  // namespace veskar
