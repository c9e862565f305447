#include "proxycore/ClashService.h"

#include "l10n/AppLocalizations.h"
#include "model/BoundedJson.h"
#include "model/FailureText.h"
#include "proxycore/CoreHost.h"
#include "proxycore/HelperAccess.h"

#include <QCoro/QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QMetaEnum>
#include <QProcess>
#include <QSaveFile>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

namespace veskar {

namespace {

/// Lines from this length on are read by a worker (a list of thousands of connections).
constexpr qsizetype kLongLine = 256 * 1024;
/// The kernel's buffer for what the core sends, in bytes.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;

// Waits until the process runs or has failed to start, without blocking the event loop. While
// it waits, `abandon` ends the wait: the owner calls it when it goes first, so the start runs
// to its end (and ends the process) instead of staying suspended for good.
struct ProcessStartAwaiter {
    QProcess* process;
    QObject* owner;
    std::function<void()>& abandon;
    QMetaObject::Connection started;
    QMetaObject::Connection failed;

    bool await_ready() const noexcept { return process->state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto resume = [this, h] {
            QObject::disconnect(started);
            QObject::disconnect(failed);
            abandon = nullptr;
            h.resume();
        };
        started = QObject::connect(process, &QProcess::started, owner, resume);
        failed = QObject::connect(process, &QProcess::errorOccurred, owner, resume);
        abandon = resume;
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
    // Everything waiting on this service ends while the service is still whole: the requests
    // with their time-out value, and a start waiting for its process as a start the service
    // was closed during (which ends the process). Nothing is reported to the host any more.
    m_phase = Phase::closed;
    dropConnection();
    endAllRequests();
    if (const auto abandonStart = std::exchange(m_abandonStart, nullptr)) {
        abandonStart();
    }
    if (m_child) {
        m_child->disconnect(this);
        m_child->kill();
        m_child->waitForFinished(2000);
        removePidFile();
    }
}

bool ClashService::allowed(Phase from, Phase to)
{
    switch (to) {
    case Phase::unbound:
        return false;
    case Phase::idle:
        return from != Phase::closed;
    case Phase::starting:
        return from != Phase::unbound && from != Phase::closed;
    case Phase::waiting:
        return from == Phase::starting;
    case Phase::connected:
        return from == Phase::waiting;
    case Phase::lost:
        return from == Phase::connected;
    case Phase::failed:
        return from == Phase::unbound || from == Phase::starting || from == Phase::waiting;
    case Phase::closed:
        return true;
    }
    return false;
}

void ClashService::enter(Phase next, const QString& reason, const QString& shown)
{
    if (next == m_phase) {
        return;
    }
    if (!allowed(m_phase, next)) {
        const QMetaEnum names = QMetaEnum::fromType<Phase>();
        log(QStringLiteral("core transport: no way from %1 to %2")
                .arg(QLatin1String(names.valueToKey(static_cast<int>(m_phase))),
                    QLatin1String(names.valueToKey(static_cast<int>(next)))));
        return;
    }
    // Waiters of the requests ended here resume once the new phase is complete.
    ResumeBatch batch(*this);
    const Phase previous = std::exchange(m_phase, next);
    switch (next) {
    case Phase::starting:
        // Requests written to the old core will not be answered now; requests not yet written
        // wait for the new core.
        if (previous == Phase::connected) {
            dropConnection();
            failPending();
        }
        break;
    case Phase::connected:
        for (const Unsent& unsent : m_outbox) {
            m_connection->write(unsent.line);
        }
        m_outbox.clear();
        m_outboxIndex.clear();
        break;
    case Phase::idle:
    case Phase::lost:
    case Phase::failed:
    case Phase::closed:
        // Their callers are told now that no answer came: no line of theirs reaches a later core.
        dropConnection();
        failPending();
        break;
    case Phase::unbound:
    case Phase::waiting:
        break;
    }
    if (next == Phase::closed) {
        m_server.close();
    }
    if (!reason.isEmpty()) {
        log(reason);
    }

    emit phaseChanged(next);
    if (next == Phase::connected) {
        emit connected();
    } else if (next == Phase::lost) {
        emit coreLost(reason);
        if (host()) {
            host()->showNotifier(shown.isEmpty() ? reason : shown);
            host()->restartCore();
        }
    } else if (next == Phase::failed) {
        // A core that dies before it ever connected would die again at once: no restart loop.
        emit startFailed(reason);
        if (host()) {
            host()->showNotifier(shown.isEmpty() ? reason : shown);
        }
    }
}

void ClashService::start()
{
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        const QString text = QStringLiteral("The core's local port could not be opened: ") + m_server.errorString();
        const QString shown = appLocalizations().coreLocalPortFailed(m_server.errorString());
        enter(Phase::failed, text, shown);
        if (host()) {
            host()->fatalError(shown);
        }
        return;
    }
    enter(Phase::idle);
    // The first start runs on its own; a failure has been reported by the Failed phase.
    [](ClashService* self) -> QCoro::Task<> {
        try {
            co_await self->reStart();
        } catch (const std::exception&) {
        }
    }(this);
}

QCoro::Task<bool> ClashService::preload()
{
    co_return m_server.isListening();
}

quint16 ClashService::serverPort() const
{
    return m_server.serverPort();
}

qint64 ClashService::childPid() const
{
    return m_child ? m_child->processId() : 0;
}

void ClashService::sendMessage(const std::string& line, const std::string& requestId)
{
    QByteArray bytes = QByteArray::fromStdString(line);
    bytes.append('\n');
    if (m_phase == Phase::connected) {
        m_connection->write(bytes);
        return;
    }
    // Kept with its identifier: a request that ends before a core connects is not sent.
    m_outbox.push_back(Unsent{requestId, std::move(bytes)});
    m_outboxIndex.emplace(requestId, std::prev(m_outbox.end()));
}

void ClashService::requestEnded(const std::string& id)
{
    if (const auto it = m_outboxIndex.find(id); it != m_outboxIndex.end()) {
        m_outbox.erase(it->second);
        m_outboxIndex.erase(it);
    }
}

void ClashService::onNewConnection()
{
    // A connection made while a start runs is taken once the core has been launched.
    if (m_phase == Phase::starting) {
        return;
    }
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_phase != Phase::waiting) {
            // Nobody else may take over the core's line.
            log(QStringLiteral("refused a core connection that was not expected"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connection = socket;
        // Room for a whole list of thousands of connections: the core hands it over in a few
        // large reads rather than in dozens of small ones, each a turn of the event loop.
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBuffer);
        m_splitter = LineSplitter();
        m_lines.clear();
        m_readingLongLine = false;
        ++m_connectionCount;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_connection) {
                onCoreGone(QStringLiteral("The core closed its connection"), appLocalizations().coreConnectionClosed());
            }
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
            if (socket == m_connection && error != QAbstractSocket::RemoteHostClosedError) {
                onCoreGone(QStringLiteral("Core connection error: ") + socket->errorString(),
                    appLocalizations().coreConnectionError(socket->errorString()));
            }
        });
        enter(Phase::connected);
        if (socket == m_connection && socket->bytesAvailable() > 0) {
            onReadyRead(socket);
        }
    }
}

void ClashService::onReadyRead(QTcpSocket* socket)
{
    if (socket != m_connection) {
        socket->readAll();
        return;
    }
    // The whole chunk is read before any waiter runs: a waiter that restarts or drops the
    // core cannot cut the chunk short, and replies in it still reach their requests.
    ResumeBatch batch(*this);
    for (QByteArray& line : m_splitter.feed(socket->readAll())) {
        m_lines.push_back(std::move(line));
    }
    takeLines();
}

void ClashService::takeLines()
{
    while (!m_readingLongLine && !m_lines.empty()) {
        QByteArray line = std::move(m_lines.front());
        m_lines.pop_front();
        if (line.size() < kLongLine) {
            handleLine(line);
            continue;
        }
        // A reply of megabytes (thousands of connections) takes tens of milliseconds to read:
        // a worker reads it, and the lines behind it wait so that replies keep their order.
        m_readingLongLine = true;
        struct Read {
            nlohmann::json value;
            std::string error;
        };
        QtConcurrent::run([line = std::move(line)] {
            try {
                return Read{parseLine(line), {}};
            } catch (const std::exception& e) {
                return Read{nlohmann::json(), e.what()};
            }
        }).then(this, [this, connection = m_connectionCount](Read read) {
            if (connection != m_connectionCount) {
                return;
            }
            m_readingLongLine = false;
            ResumeBatch batch(*this);
            if (read.error.empty()) {
                handleValue(std::move(read.value));
            } else {
                log(QStringLiteral("core line dropped: ") + QString::fromStdString(read.error));
            }
            takeLines();
        });
    }
}

nlohmann::json ClashService::parseLine(const QByteArray& line)
{
    nlohmann::json value = json::parseBoundedOrDiscarded<nlohmann::json>(line);
    if (value.is_discarded()) {
        // Malformed UTF-8 becomes U+FFFD rather than losing the line.
        const QByteArray repaired = QString::fromUtf8(line).trimmed().toUtf8();
        value = json::parseBounded<nlohmann::json>(repaired);
    }
    return value;
}

void ClashService::handleLine(const QByteArray& line)
{
    try {
        handleValue(parseLine(line));
    } catch (const std::exception& e) {
        log(QStringLiteral("core line dropped: ") + QString::fromUtf8(e.what()));
    }
}

void ClashService::handleValue(nlohmann::json value)
{
    try {
        handleResult(ActionResult::fromJson(std::move(value)));
    } catch (const std::exception& e) {
        log(QStringLiteral("core line dropped: ") + QString::fromUtf8(e.what()));
    }
}

void ClashService::onCoreGone(const QString& reason, const QString& shown)
{
    if (m_phase == Phase::connected) {
        enter(Phase::lost, reason, shown);
    } else if (m_phase == Phase::waiting) {
        enter(Phase::failed, reason, shown);
    }
}

void ClashService::dropConnection()
{
    if (QTcpSocket* socket = m_connection) {
        m_connection = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

QCoro::Task<void> ClashService::reStart()
{
    if (m_phase == Phase::starting) {
        co_return;
    }
    if (!m_server.isListening()) {
        throw std::runtime_error("The core cannot start: its local port is not open");
    }
    enter(Phase::starting);
    try {
        co_await launch();
    } catch (const std::exception& e) {
        if (m_phase == Phase::starting) {
            const QString shown = FailureText::of(std::current_exception(), FailureText::unknownError());
            enter(Phase::failed, QString::fromUtf8(e.what()), shown);
        }
        throw;
    }
    if (m_phase == Phase::starting) {
        enter(Phase::waiting);
        // The core may have connected while it was being launched.
        onNewConnection();
    }
}

QCoro::Task<void> ClashService::launch()
{
    if (m_child) {
        co_await stopCore();
    }
    const QString port = QString::number(m_server.serverPort());
    const QString corePath = m_settings.corePath ? m_settings.corePath() : QString();
    if (m_helper && co_await m_helper->isUsable() && co_await m_helper->startCore(corePath, port)) {
        co_return;
    }
    if (m_phase != Phase::starting) {
        co_return;  // shut down or closed meanwhile
    }

    auto* child = new QProcess(this);
    child->setProgram(corePath);
    child->setArguments({port});
    // The core's output is not shown; sending it nowhere keeps the child from blocking.
    child->setStandardOutputFile(QProcess::nullDevice());
    child->setStandardErrorFile(QProcess::nullDevice());
    // Held from the start on, so a shutdown or the end of the service meanwhile ends it too.
    m_child = child;
    m_childExit = connect(child, &QProcess::finished, this, [this, child](int code, QProcess::ExitStatus) {
        if (child != m_child) {
            return;
        }
        m_child = nullptr;
        child->deleteLater();
        removePidFile();
        onCoreGone(QStringLiteral("The core exited (code %1)").arg(code), appLocalizations().coreExited(code));
    });
    child->start();
    ProcessStartAwaiter startAwaiter{child, this, m_abandonStart, {}, {}};
    const bool running = co_await startAwaiter;
    if (!running || m_phase != Phase::starting) {
        // It did not start, or the service was shut down or closed meanwhile.
        const QString error = child->errorString();
        if (child == m_child) {  // else a shutdown took it over and ends it
            disconnect(std::exchange(m_childExit, {}));
            m_child = nullptr;
            child->kill();
            child->waitForFinished(2000);
            child->deleteLater();
        }
        if (!running) {
            throw CataloguedFailure(QStringLiteral("coreCouldNotStart"),
                "The core could not be started: " + error.toStdString(), {{QStringLiteral("error"), error}});
        }
        co_return;
    }
    writePidFile(child->processId());
}

QCoro::Task<void> ClashService::stopCore()
{
    if (m_helper) {
        co_await m_helper->stopCore();
    }
    if (QProcess* child = std::exchange(m_child, nullptr)) {
        // Only its exit report goes: a start waiting for it learns that it ended.
        disconnect(std::exchange(m_childExit, {}));
        child->kill();
        co_await qCoro(child).waitForFinished();
        child->deleteLater();
    }
    removePidFile();
}

QCoro::Task<bool> ClashService::shutdown()
{
    if (m_phase != Phase::unbound && m_phase != Phase::closed) {
        enter(Phase::idle);
    }
    co_await stopCore();
    co_return true;
}

bool ClashService::destroy()
{
    enter(Phase::closed);
    return true;
}

void ClashService::writePidFile(qint64 pid) const
{
    if (m_settings.corePidPath.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(m_settings.corePidPath).absolutePath());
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
