#include "app/InstanceHandover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace veskar {
namespace {

constexpr int kHandoverWaitMs = 2000;
const char kShowRequest[] = "show\n";

}  // namespace

InstanceHandover::InstanceHandover(const QString& lockFilePath, QObject* parent) : QObject(parent)
{
    // One name per lock file (so per home folder and user), short enough for every platform.
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(lockFilePath).toUtf8(), QCryptographicHash::Sha256).toHex();
    m_name = QStringLiteral("veskar-") + QString::fromLatin1(digest.left(24));
}

InstanceHandover::~InstanceHandover() = default;

bool InstanceHandover::listen(std::function<void()> show)
{
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by an instance that crashed would keep the name taken; only the lock
    // holder gets here, so whatever holds the name is stale.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this, show] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [socket, show] {
                if (socket->readAll().contains("show") && show)
                    show();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool InstanceHandover::handOver() const
{
    // Runs before the event loop of the second start, which ends right after.
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kHandoverWaitMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(kHandoverWaitMs))
        return false;
    socket.waitForDisconnected(kHandoverWaitMs);
    return true;
}

}  // namespace veskar
