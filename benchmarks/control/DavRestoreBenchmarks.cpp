// The peak memory of a restore from WebDAV of a backup of about 250 MB that the server sends in
// chunks, without a length: the download, reading it back and unpacking it into a home folder.
// peak_mb is the rise of the process's peak resident memory over what it held before; it
// should stay near the archive's own size (the restore holds the archive once), far below
// twice that. The load average goes with the figure.

#include "control/Backup.h"
#include "control/DAVClient.h"
#include "model/Config.h"

#include "support/AwaitTask.h"
#include "support/StubHttpRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace veskar {
namespace {

constexpr int kDavProfiles = 250;
constexpr qint64 kDavProfileBytes = qint64(1) << 20;
constexpr qint64 kDavPiece = qint64(64) << 10;

double davLoadAverage()
{
    double load[1] = {0};
    getloadavg(load, 1);
    return load[0];
}

/// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

/// Sets the process's peak resident memory back to what it holds now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

/// A WebDAV server that answers MKCOL "already there" and GET with the file, in chunks of 64 KiB
/// without a length, read from disk as the client takes them.
class ChunkedFileServer : public QObject {
public:
    explicit ChunkedFileServer(QString path) : m_path(std::move(path))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { stream(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        test::takeGetRequests(socket, buffer, [&] {
            socket->write("HTTP/1.1 200 Bench\r\nTransfer-Encoding: chunked\r\n\r\n");
            auto file = std::make_shared<QFile>(m_path);
            file->open(QIODevice::ReadOnly);
            m_files.insert(socket, file);
            stream(socket);
        });
    }

    void stream(QTcpSocket* socket)
    {
        const auto found = m_files.find(socket);
        if (found == m_files.end()) {
            return;
        }
        QFile& file = **found;
        while (socket->bytesToWrite() < 4 * kDavPiece) {
            const QByteArray piece = file.read(kDavPiece);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            if (piece.isEmpty()) {
                m_files.erase(found);
                return;
            }
        }
    }

    QString m_path;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, std::shared_ptr<QFile>> m_files;
};

/// The backup archive file of 250 profiles of 1 MiB of random bytes each (no compression
/// shrinks them), made once.
QString archivePath(const QTemporaryDir& dir)
{
    const QString home = dir.filePath(QStringLiteral("source"));
    QDir(home).mkpath(QStringLiteral("profiles"));
    QRandomGenerator random(7);
    for (int i = 0; i < kDavProfiles; ++i) {
        QByteArray bytes(kDavProfileBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(home + QStringLiteral("/profiles/%1.yaml").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    const QString path = dir.filePath(QStringLiteral("backup.zip"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(Backup::packNow(home, Config().toJson()));
    QDir(home).removeRecursively();
    return path;
}

void BM_ChunkedWebDavRestorePeakMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString archive = archivePath(dir);
    ChunkedFileServer server(archive);
    double peakMb = 0;
    int runs = 0;
    for (auto _ : state) {
        const QString home = dir.filePath(QStringLiteral("home%1").arg(runs));
        resetPeak();
        const qint64 before = statusKb("VmRSS");
        {
            DAVClient client(
                DAV{server.origin(), QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("backup.zip")});
            const QByteArray bytes = awaitTask(client.recovery());
            Backup::restoreNow(home, bytes, Backup::Limits());
        }
        peakMb += double(statusKb("VmHWM") - before) / 1024;
        ++runs;
        QDir(home).removeRecursively();
    }
    state.counters["archive_mb"] = double(QFileInfo(archive).size()) / (1 << 20);
    state.counters["peak_mb"] = peakMb / runs;
    state.counters["load_1min"] = davLoadAverage();
}
BENCHMARK(BM_ChunkedWebDavRestorePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace veskar
