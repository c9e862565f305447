#include "control/DAVClient.h"

#include "fakes/StubHttpServer.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "model/DisplayFormat.h"
#include "support/AwaitTask.h"
#include "support/StubHttpRequests.h"
#include "support/WebDavServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kUser = u"backup-user"_s;
const QString kPassword = u"p\u00e4ss:word"_s;

DAV account(const QString& origin, const QString& password = kPassword, const QString& fileName = u"backup.zip"_s)
{
    return DAV{origin, kUser, password, fileName};
}

/// The connectivity test the client starts on its own, awaited.
bool pingOf(DAVClient& client)
{
    waitUntil([&] { return client.pingResult().has_value(); }, 10000);
    return client.pingResult().value_or(false);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct DAVClientOnLighttpd : testing::Test {
    test::WebDavServer server{QStringLiteral(VESKAR_LIGHTTPD), kUser, kPassword};
    void SetUp() override { ASSERT_NE(server.port(), 0) << "lighttpd did not start"; }
};

TEST_F(DAVClientOnLighttpd, PingAnswersTrueOnlyWithTheRightPassword)
{
    struct Case {
        const char* name;
        QString password;
        bool answered;
    };
    for (const Case& c : {Case{"right", kPassword, true}, Case{"wrong", u"wrong"_s, false}}) {
        DAVClient client(account(server.origin(), c.password));
        QSignalSpy pinged(&client, &DAVClient::pinged);
        EXPECT_EQ(pingOf(client), c.answered) << c.name;
        ASSERT_EQ(pinged.size(), 1) << c.name;
        EXPECT_EQ(pinged.first().first().toBool(), c.answered) << c.name;
    }
}

TEST_F(DAVClientOnLighttpd, BackingUpTwiceReplacesTheFileAndRecoveryBringsItBack)
{
    DAVClient client(account(server.origin() + u"/"_s));
    awaitTask(client.backup("first"));
    // The folder is there now: the second MKCOL is answered 405, which is no failure.
    awaitTask(client.backup(QByteArray("second\0archive", 14)));

    EXPECT_EQ(fileBytes(server.root() + u"/Quorvel/backup.zip"_s), QByteArray("second\0archive", 14));
    EXPECT_EQ(awaitTask(client.recovery()), QByteArray("second\0archive", 14));
}

TEST_F(DAVClientOnLighttpd, AFileNameWithFoldersGetsThemMade)
{
    DAVClient client(account(server.origin(), kPassword, u"this pc/\u5907\u4efd.zip"_s));
    awaitTask(client.backup("bytes"));
    EXPECT_EQ(fileBytes(server.root() + u"/Quorvel/this pc/\u5907\u4efd.zip"_s), "bytes");
    EXPECT_EQ(awaitTask(client.recovery()), "bytes");
}

TEST_F(DAVClientOnLighttpd, FailuresReachTheCaller)
{
    struct Case {
        const char* name;
        DAV dav;
        bool backingUp;
    };
    const Case cases[] = {
        {"recovery without a backup", account(server.origin()), false},
        {"backup with a wrong password", account(server.origin(), u"wrong"_s), true},
        {"recovery with a wrong password", account(server.origin(), u"wrong"_s), false},
    };
    for (const Case& c : cases) {
        DAVClient client(c.dav);
        if (c.backingUp) {
            EXPECT_THROW(awaitTask(client.backup("bytes")), DavError) << c.name;
        } else {
            EXPECT_THROW(awaitTask(client.recovery()), DavError) << c.name;
        }
    }
    EXPECT_FALSE(QFile::exists(server.root() + u"/Quorvel/backup.zip"_s));
}

TEST(DAVClient, TheBackupFileLiesInTheFolderOfTheApplication)
{
    struct Case {
        const char* name;
        QString uri;
        QString fileName;
        QString path;
    };
    const Case cases[] = {
        {"plain", u"https://dav.example/remote.php/dav"_s, u"backup.zip"_s, u"/remote.php/dav/Quorvel/backup.zip"_s},
        {"slash after the address", u"https://dav.example/dav/"_s, u"backup.zip"_s, u"/dav/Quorvel/backup.zip"_s},
        {"empty file name", u"https://dav.example"_s, QString(), u"/Quorvel/"_s},
    };
    for (const Case& c : cases) {
        DAVClient client(DAV{c.uri, kUser, kPassword, c.fileName});
        EXPECT_EQ(client.backupFileUrl().path(), c.path) << c.name;
    }
}

struct MkcolCase {
    const char* name;
    int status;
    bool done;
};

struct DAVClientMkcol : testing::TestWithParam<MkcolCase> { };

TEST_P(DAVClientMkcol, CreatedAndAlreadyThereBothCountAsDone)
{
    StubHttpServer stub([](const StubRequest& r) {
        if (r.method == "MKCOL") {
            return StubReply{GetParam().status, {}, {}};
        }
        return StubReply{r.method == "PUT" ? 201 : 200, {}, {}};
    });
    DAVClient client(account(stub.origin()));
    if (GetParam().done) {
        awaitTask(client.backup("bytes"));
        EXPECT_EQ(stub.requests.last().method, "PUT");
        EXPECT_EQ(stub.requests.last().body, "bytes");
        EXPECT_EQ(stub.requests.last().header("content-type"), "text/xml");
        EXPECT_EQ(stub.requests.last().header("accept-charset"), "utf-8");
    } else {
        EXPECT_THROW(awaitTask(client.backup("bytes")), DavError);
        EXPECT_EQ(stub.requests.last().method, "MKCOL");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DAVClientMkcol,
    testing::Values(MkcolCase{"created", 201, true}, MkcolCase{"alreadyThere", 405, true},
        MkcolCase{"forbidden", 403, false}, MkcolCase{"serverError", 500, false},
        MkcolCase{"movedElsewhere", 301, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(DAVClient, ADownloadFollowsOneRedirectionAndTakesThePasswordOnlyToTheSameServer)
{
    StubHttpServer elsewhere([](const StubRequest&) { return StubReply{200, {}, "from elsewhere"}; });
    StubHttpServer stub([&](const StubRequest& r) {
        if (r.path == "/Quorvel/backup.zip") {
            return StubReply{302, {{"Location", "/moved/backup.zip"}}, {}};
        }
        if (r.path == "/moved/backup.zip") {
            return StubReply{307, {{"Location", elsewhere.origin().toUtf8() + "/file"}}, {}};
        }
        return StubReply{r.method == "MKCOL" ? 405 : 200, {}, "same server"};
    });
    DAVClient client(account(stub.origin()));
    // Two redirections in a row: the second is not followed.
    EXPECT_THROW(awaitTask(client.recovery()), DavError);
    EXPECT_TRUE(elsewhere.requests.isEmpty());
    EXPECT_FALSE(stub.requests.last().header("authorization").isEmpty());

    StubHttpServer redirecting([&](const StubRequest& r) {
        if (r.method == "GET") {
            return StubReply{301, {{"Location", elsewhere.origin().toUtf8() + "/file"}}, {}};
        }
        return StubReply{r.method == "MKCOL" ? 201 : 200, {}, {}};
    });
    DAVClient moved(account(redirecting.origin()));
    EXPECT_EQ(awaitTask(moved.recovery()), "from elsewhere");
    ASSERT_EQ(elsewhere.requests.size(), 1);
    EXPECT_TRUE(elsewhere.requests.first().header("authorization").isEmpty());
}

// A download sent on to an address that is not http or https is refused saying so, not as if the
// user's own address were wrong; nothing is read from there.
TEST(DAVClient, ARedirectionAwayFromTheWebIsRefusedSayingSo)
{
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
    for (const QByteArray& location : {QByteArray("file:///etc/passwd"), QByteArray("ftp://127.0.0.1/backup.zip")}) {
        StubHttpServer stub([&](const StubRequest& r) {
            if (r.method == "GET") {
                return StubReply{302, {{"Location", location}}, {}};
            }
            return StubReply{r.method == "MKCOL" ? 405 : 200, {}, {}};
        });
        DAVClient client(account(stub.origin()));
        try {
            awaitTask(client.recovery());
            ADD_FAILURE() << location.constData() << ": followed";
        } catch (const DavError&) {
            EXPECT_EQ(FailureText::of(std::current_exception(), QString()),
                u"The WebDAV server redirected to an address that is not http or https"_s)
                << location.constData();
        }
    }
}

TEST(DAVClient, AServerThatStallsIsATimeOutAndAPingOfFalse)
{
    StubHttpServer stub([](const StubRequest&) { return StubReply{200, {}, {}, StubReply::Mode::hang}; });
    DAVClient::Timeouts quick;
    quick.connect = 2s;
    quick.send = 2s;
    quick.receive = 50ms;
    DAVClient client(account(stub.origin()), quick);
    EXPECT_FALSE(pingOf(client));
    try {
        awaitTask(client.backup("bytes"));
        ADD_FAILURE() << "a stalled backup succeeded";
    } catch (const DavError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"no answer"_s), -1) << e.what();
    }
    EXPECT_THROW(awaitTask(client.recovery()), DavError);
}

// What the user reads of a failed backup or restore, in their language (Persian here): a wrong
// user name or password and a missing backup are named as such, not as a bare status.
TEST(DAVClient, AFailureReadsInTheUsersLanguage)
{
    struct Case {
        const char* name;
        int mkcolStatus;
        int fileStatus;
        bool backingUp;
        const char16_t* shown;
    };
    const char16_t* wrongLogin =
        u"\u0646\u0627\u0645 \u06a9\u0627\u0631\u0628\u0631\u06cc \u06cc\u0627 \u0631\u0645\u0632 "
        u"\u0639\u0628\u0648\u0631 WebDAV \u0646\u0627\u062f\u0631\u0633\u062a \u0627\u0633\u062a";
    const Case cases[] = {
        {"backup with a wrong password", 401, 201, true, wrongLogin},
        {"upload refused for the password", 405, 401, true, wrongLogin},
        {"recovery without a backup", 405, 404, false,
            u"\u0647\u06cc\u0686 \u0641\u0627\u06cc\u0644 \u067e\u0634\u062a\u06cc\u0628\u0627\u0646\u06cc "
            u"\u0631\u0648\u06cc \u0633\u0631\u0648\u0631 WebDAV \u0646\u06cc\u0633\u062a"},
        {"upload refused otherwise", 405, 507, true,
            u"\u0633\u0631\u0648\u0631 WebDAV \u062f\u0631\u062e\u0648\u0627\u0633\u062a \u0631\u0627 \u0631\u062f "
            u"\u06a9\u0631\u062f: HTTP 507"},
    };
    AppLocalizations::load(LocaleRecord{u"fa"_s, std::nullopt, std::nullopt});
    for (const Case& c : cases) {
        StubHttpServer stub([&c](const StubRequest& request) {
            return StubReply{request.method == "MKCOL" ? c.mkcolStatus : c.fileStatus, {}, {}};
        });
        DAVClient client(account(stub.origin()));
        try {
            if (c.backingUp) {
                awaitTask(client.backup("bytes"));
            } else {
                awaitTask(client.recovery());
            }
            ADD_FAILURE() << c.name << ": succeeded";
        } catch (const DavError&) {
            EXPECT_EQ(FailureText::of(std::current_exception(), QString()), QString::fromUtf16(c.shown)) << c.name;
        }
    }
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
}

// The ping's waits end with the client (the sanitizer build's leak check reports them when they
// are left behind), and a client that is going announces no outcome.
TEST(DAVClient, AClientGoneBeforeItsPingIsAnsweredEndsThePingQuietly)
{
    StubHttpServer stub([](const StubRequest&) { return StubReply{200, {}, {}, StubReply::Mode::hang}; });
    auto client = std::make_unique<DAVClient>(account(stub.origin()));
    QSignalSpy pinged(client.get(), &DAVClient::pinged);
    ASSERT_TRUE(waitUntil([&] { return !stub.requests.isEmpty(); }));
    client.reset();
    // The ping ends on the next turn of the event loop and lets its reply go.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pinged.isEmpty());
}

TEST(DAVClient, PingIsTrueOnlyForStatus200)
{
    for (const int status : {200, 204, 301, 401, 500}) {
        StubHttpServer stub([status](const StubRequest&) { return StubReply{status, {}, {}}; });
        DAVClient client(account(stub.origin()));
        EXPECT_EQ(pingOf(client), status == 200) << status;
        EXPECT_EQ(stub.requests.first().method, "OPTIONS");
    }
}

TEST(DAVClient, ARefusedConnectionFailsAndPingsFalse)
{
    quint16 closed = 0;
    {
        StubHttpServer gone([](const StubRequest&) { return StubReply{}; });
        closed = gone.port();
    }
    DAVClient client(account(u"http://127.0.0.1:%1"_s.arg(closed)));
    EXPECT_FALSE(pingOf(client));
    EXPECT_THROW(awaitTask(client.recovery()), DavError);
}

/// A WebDAV server whose backup file never ends: MKCOL is answered "already there" and GET
/// with a body streamed as fast as the client takes it, with the length the test names in the
/// headers or none (the end then being the connection's). Counts what it handed over.
class EndlessDavServer : public QObject {
public:
    explicit EndlessDavServer(std::optional<qint64> announced) : m_announced(announced)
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
    QString origin() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }

    /// Body bytes handed to the system for sending.
    qint64 sent = 0;

private:
    static constexpr qint64 kChunk = 64 * 1024;
    static constexpr qint64 kPending = 256 * 1024;

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        test::takeGetRequests(socket, buffer, [&] {
            QByteArray head = "HTTP/1.1 200 Stub\r\n";
            head += m_announced ? "Content-Length: " + QByteArray::number(*m_announced) + "\r\n"
                                : QByteArray("Connection: close\r\n");
            socket->write(head + "\r\n");
            m_streaming.insert(socket);
            stream(socket);
        });
    }

    void stream(QTcpSocket* socket)
    {
        if (!m_streaming.contains(socket)) {
            return;
        }
        static const QByteArray chunk(kChunk, 'z');
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kPending) {
            socket->write(chunk);
            sent += kChunk;
        }
    }

    std::optional<qint64> m_announced;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QSet<QTcpSocket*> m_streaming;
    // Last, so it goes first: the handlers of its sockets read the members above, and a socket
    // deleted while connected still signals.
    QTcpServer m_server;
};

TEST(DAVClient, ABackupLargerThanTheCapIsRefusedAsItArrives)
{
    struct Case {
        const char* name;
        std::optional<qint64> announced;
        qint64 cap;
        /// The most the server may hand over before the client gives up: what the system's
        /// buffers on both ends take beside what the client holds.
        qint64 mostSent;
    };
    const Case cases[] = {
        // Announced: refused on the headers, before the body is read at all.
        {"announced 2 GiB", qint64(2) << 30, qint64(64) << 20, qint64(32) << 20},
        {"streamed without a length", std::nullopt, qint64(4) << 20, qint64(36) << 20},
    };
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
    for (const Case& c : cases) {
        EndlessDavServer server(c.announced);
        DAVClient client(account(server.origin()), DAVClient::Timeouts{}, c.cap);
        try {
            awaitTask(client.recovery());
            ADD_FAILURE() << c.name << ": an endless backup was taken";
        } catch (const DavError& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"larger than %1 bytes"_s.arg(c.cap)), -1)
                << c.name << ": " << e.what();
            // The user reads the limit in the units sizes are shown in.
            EXPECT_EQ(FailureText::of(std::current_exception(), QString()),
                u"The backup is larger than "_s + DisplayFormat::formatFileSize(c.cap) +
                    u", more than a restore takes"_s)
                << c.name;
        }
        EXPECT_LT(server.sent, c.mostSent) << c.name;
    }
}

/// A WebDAV server sending the backup file in chunks without a length: `first` bytes, then
/// nothing until `resume`, then the rest up to `total` bytes (none: without end) as fast as the
/// client takes it. MKCOL is answered "already there".
class ChunkedDavServer : public QObject {
public:
    ChunkedDavServer(qint64 first, std::optional<qint64> total) : m_first(first), m_total(total)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this] { stream(); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    if (m_streaming == socket) {
                        m_streaming = nullptr;
                    }
                    socket->deleteLater();
                });
            }
        });
    }
    QString origin() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }
    void resume()
    {
        m_paused = false;
        stream();
    }
    /// What the body holds in all, as the client should get it.
    QByteArray body() const { return QByteArray(m_total.value_or(0), 'z'); }

private:
    static constexpr qint64 kChunk = 64 * 1024;

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        test::takeGetRequests(socket, buffer, [&] {
            socket->write("HTTP/1.1 200 Stub\r\nTransfer-Encoding: chunked\r\n\r\n");
            m_streaming = socket;
            stream();
        });
    }

    void stream()
    {
        QTcpSocket* socket = m_streaming;
        while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * kChunk) {
            qint64 piece = kChunk;
            if (m_sent < m_first) {
                piece = std::min(piece, m_first - m_sent);
            } else if (m_paused) {
                return;
            }
            if (m_total) {
                piece = std::min(piece, *m_total - m_sent);
            }
            if (piece <= 0) {
                socket->write("0\r\n\r\n");
                m_streaming = nullptr;
                return;
            }
            socket->write(QByteArray::number(piece, 16) + "\r\n" + QByteArray(piece, 'z') + "\r\n");
            m_sent += piece;
        }
    }

    qint64 m_first;
    std::optional<qint64> m_total;
    bool m_paused = true;
    qint64 m_sent = 0;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QPointer<QTcpSocket> m_streaming;
    // Last, so it goes first: a socket it deletes still connected says so, and the handler of
    // that clears `m_streaming`, which must still be there.
    QTcpServer m_server;
};

/// The files this process holds open in `folder`, named there or not (a temporary file may have
/// no name), seen through the process's descriptors.
QFileInfoList openFilesIn(const QString& folder)
{
    QFileInfoList open;
    const QFileInfoList descriptors = QDir(u"/proc/self/fd"_s).entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo& descriptor : descriptors) {
        if (descriptor.symLinkTarget().startsWith(folder + u"/"_s)) {
            open.append(descriptor);
        }
    }
    return open;
}

// A body without a length is written to a file only its owner reads while it comes, never
// gathered in memory, and refused once it passes the cap; the file goes with the download.
TEST(DAVClient, AChunkedBackupGoesToAnOwnerOnlyFileAsItArrivesAndIsRefusedPastTheCap)
{
    struct Case {
        const char* name;
        std::optional<qint64> total;
        bool refused;
    };
    constexpr qint64 kFirst = qint64(3) << 20;
    constexpr qint64 kCap = qint64(8) << 20;
    const Case cases[] = {
        {"within the cap", qint64(5) << 20, false},
        {"up to the cap", kCap, false},
        {"past the cap, without end", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir downloads;
        ChunkedDavServer server(kFirst, c.total);
        DAVClient client(account(server.origin()), DAVClient::Timeouts{}, kCap);
        client.setDownloadFolder(downloads.path());
        auto recovering = client.recovery();

        // The first part is on disk while the server holds the rest back.
        QFileInfo spooled;
        EXPECT_TRUE(waitUntil([&] {
            const QFileInfoList files = openFilesIn(downloads.path());
            spooled = files.value(0);
            return files.size() == 1 && spooled.size() == kFirst;
        }));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
            QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(spooled.permissions() & others, QFileDevice::Permissions());

        server.resume();
        if (c.refused) {
            try {
                awaitTask(std::move(recovering));
                ADD_FAILURE() << "an endless backup was taken";
            } catch (const DavError& e) {
                EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"larger than %1 bytes"_s.arg(kCap)), -1) << e.what();
            }
        } else {
            EXPECT_EQ(awaitTask(std::move(recovering)), server.body());
        }
        EXPECT_TRUE(QDir(downloads.path()).isEmpty());
        EXPECT_TRUE(openFilesIn(downloads.path()).isEmpty());
    }
}

// A client that goes while it downloads ends the download: the restore waiting on it fails on a
// later turn instead of waiting for good, and the download's file goes with it.
TEST(DAVClient, AClientGoneDuringADownloadEndsItAndItsFileGoes)
{
    QTemporaryDir downloads;
    constexpr qint64 kFirst = qint64(1) << 20;
    ChunkedDavServer server(kFirst, std::nullopt);
    auto client = std::make_unique<DAVClient>(account(server.origin()));
    client->setDownloadFolder(downloads.path());
    bool ended = false;
    bool failed = false;
    auto waiting = [](QCoro::Task<QByteArray> recovering, bool& done, bool& failure) -> QCoro::Task<> {
        try {
            co_await std::move(recovering);
        } catch (const DavError&) {
            failure = true;
        }
        done = true;
    }(client->recovery(), ended, failed);
    ASSERT_TRUE(waitUntil([&] {
        const QFileInfoList files = openFilesIn(downloads.path());
        return files.size() == 1 && files.first().size() == kFirst;
    }));

    client.reset();

    EXPECT_TRUE(waitUntil([&] { return ended; })) << "the download outlived its client";
    EXPECT_TRUE(failed);
    EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    EXPECT_TRUE(openFilesIn(downloads.path()).isEmpty());
}

// Reads take what has arrived, not room for the whole cap: with a cap larger than any memory a
// small backup still comes in.
TEST(DAVClient, ACapFarAboveMemoryStillTakesASmallBackup)
{
    StubHttpServer stub([](const StubRequest& r) {
        return r.method == "GET" ? StubReply{200, {}, "small backup"} : StubReply{405, {}, {}};
    });
    DAVClient client(account(stub.origin()), DAVClient::Timeouts{}, qint64(1) << 50);
    EXPECT_EQ(awaitTask(client.recovery()), "small backup");
}

TEST(DAVClient, AServerThatTricklesItsAnswerRunsIntoTheDeadline)
{
    StubHttpServer stub([](const StubRequest& r) {
        if (r.method == "MKCOL") {
            return StubReply{405, {}, {}};
        }
        // A byte every 20 ms: never silent for long, never done.
        return StubReply{200, {{"Content-Length", "100000"}}, {}, StubReply::Mode::drip, 20};
    });
    DAVClient::Timeouts timeouts;
    timeouts.receive = 5s;
    timeouts.overall = 300ms;
    DAVClient client(account(stub.origin()), timeouts);
    try {
        awaitTask(client.recovery());
        ADD_FAILURE() << "a trickled backup was taken";
    } catch (const DavError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"not finished within 300 ms"_s), -1) << e.what();
    }
}

}  // namespace
}  // namespace veskar
