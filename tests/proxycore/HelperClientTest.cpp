/*
 * Checks HelperClient against stub servers on a local port and on a Unix socket, and HelperService
 * on top of such a client with a recording service manager. A test starts its stub first, because
 * the client is built from the stub's port or path, then runs the returned coroutine with
 * awaitTask and compares the result with what the stub recorded. The client tests settle which
 * answers count as true; the service tests build on that, steering the ping through the reply body
 * and the rest through FakeServiceControl's fields.
 */
#include "proxycore/HelperClient.h"

#include "fakes/StubHttpServer.h"
#include "support/AwaitTask.h"

#include "platform/ServiceControl.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

TEST(HelperClient, PingNeedsTheExactToken)
{
    // ok is the result expected of the ping for that status and body. The body is compared byte
    // for byte: with the token tok, both tok plus a line feed and TOK give false, and a 500 gives
    // false even with the right body.
    struct Case {
        int status;
        QByteArray body;
        bool ok;
    };
    for (const Case& c :
        {Case{200, "tok", true}, Case{200, "tok\n", false}, Case{200, "TOK", false}, Case{500, "tok", false}}) {
        StubHttpServer server([&](const auto&) { return StubReply{c.status, {}, c.body, StubReply::Mode::cut}; });
        HelperClient client(server.port(), QStringLiteral("tok"), 2s);
        EXPECT_EQ(awaitTask(client.pingHelper()), c.ok) << c.body.toStdString();
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].method, "GET");
        EXPECT_EQ(server.requests[0].path, "/ping");
        EXPECT_TRUE(server.requests[0].headers.value("user-agent").endsWith("Kestrane"));
    }
}

TEST(HelperClient, StartSendsParamsAndOnlyAnEmptyOkIsSuccess)
{
    struct Case {
        int status;
        QByteArray body;
        bool ok;
    };
    for (const Case& c : {Case{200, "", true}, Case{200, "digest mismatch", false}, Case{500, "", false}}) {
        StubHttpServer server([&](const auto&) { return StubReply{c.status, {}, c.body, StubReply::Mode::cut}; });
        HelperClient client(server.port(), QStringLiteral("tok"), 2s);
        EXPECT_EQ(awaitTask(client.startCoreByHelper(QStringLiteral("C:\\a\\VeskarCore.exe"), QStringLiteral("4567"))),
            c.ok);
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].path, "/start");
        EXPECT_EQ(server.requests[0].headers.value("content-type"), "application/json");
        // The literal is raw, so the two backslashes in it are two bytes on the wire: the path
        // C:\a\VeskarCore.exe has to arrive with its backslashes escaped for JSON. The comparison
        // also fixes the order of the keys and the absence of spaces.
        EXPECT_EQ(server.requests[0].body, R"({"path":"C:\\a\\VeskarCore.exe","arg":"4567"})");
    }
}

TEST(HelperClient, ACallEndsAtItsDeadlineEvenWhileBytesKeepComing)
{
    // A 200 whose body arrives one byte at a time, each byte well within the client's time-out
    // but the whole body only after it.
    StubHttpServer trickling([](const auto&) {
        // Even two gaps of 60 ms add up to 120 ms, which is past the 100 ms of the first client,
        // while no single gap reaches it. A time-out restarted by each byte would therefore let
        // the call through.
        return StubReply{200, {{"Content-Length", "3"}}, "tok", StubReply::Mode::drip, 60};
    });
    HelperClient client(trickling.port(), QStringLiteral("tok"), 100ms);
    EXPECT_FALSE(awaitTask(client.pingHelper()));
    HelperClient patient(trickling.port(), QStringLiteral("tok"), 2s);
    EXPECT_TRUE(awaitTask(patient.pingHelper()));
}

TEST(HelperClient, SilentOrAbsentHelperIsFalse)
{
    StubHttpServer silent([](const auto&) { return StubReply{0, {}, {}, StubReply::Mode::hang}; });
    HelperClient slow(silent.port(), QStringLiteral("tok"), 50ms);
    EXPECT_FALSE(awaitTask(slow.stopCoreByHelper()));
    quint16 closedPort = 0;
    {
        // The inner block ends the server's life but keeps its port number, which gives a port
        // where this test no longer has a listener. The number has to be read while the server
        // exists.
        StubHttpServer gone([](const auto&) { return StubReply{}; });
        closedPort = gone.port();
    }
    HelperClient absent(closedPort, QStringLiteral("tok"), 2s);
    EXPECT_FALSE(awaitTask(absent.pingHelper()));
}

// Whatever answers on the helper's port gets no more of the caller's memory than the helper
// gets on its socket: a long answer fails the call as it arrives, long before the deadline.
TEST(HelperClient, OnThePortAnAnswerLongerThanTheCapFailsAtOnce)
{
    // 64 MiB announced and sent, then the connection held open: only the cap ends the call.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n";
    StubHttpServer flooding([&](const auto&) {
        // Status 0 goes with a body that brings its own head. 64 << 20 is 67108864 bytes, one
        // fewer than the head announces, so the answer is not complete even when everything has
        // been sent and the client cannot finish by length.
        return StubReply{0, {}, head + QByteArray(qint64(64) << 20, 'x'), StubReply::Mode::stall};
    });
    HelperClient client(flooding.port(), QStringLiteral("tok"), 10min);
    std::optional<bool> pinged;
    // The coroutine takes the task and the result slot as parameters and captures nothing, because
    // the lambda object is a temporary that is gone after this statement while the coroutine may
    // still be suspended. pinged is declared before pinging, so the reference stays valid until
    // the test's locals go.
    auto pinging = [](QCoro::Task<bool> ping, std::optional<bool>& out) -> QCoro::Task<> {
        out = co_await std::move(ping);
    }(client.pingHelper(), pinged);
    ASSERT_TRUE(waitUntil([&] { return pinged.has_value(); }));
    EXPECT_FALSE(*pinged);
}

// A helper stand-in on a Unix socket: records each request and answers it with the bytes the
// test gives (nothing, for one that never answers), then ends the connection.
class LocalHelperStub {
public:
    explicit LocalHelperStub(QByteArray answer) : m_answer(std::move(answer))
    {
        m_server.listen(path());
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                requests.append(QByteArray());
                // The handler keeps an index and not a reference, since a later connection appends
                // to the list and may move its elements.
                const qsizetype index = requests.size() - 1;
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, index] {
                    requests[index] += socket->readAll();
                    const QByteArray& request = requests[index];
                    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
                    const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("Content-Length: (\\d+)"))
                                                               .match(QString::fromLatin1(request.left(headerEnd)));
                    // The request is whole once the head, its four closing bytes and the announced
                    // body are there. Without a Content-Length, as is usual for a GET, the capture
                    // is empty and converts to 0, so the blank line is enough; the 41-byte JSON of
                    // the start test below needs headerEnd + 4 + 41 bytes. An empty m_answer also
                    // returns here, which leaves the connection open.
                    if (headerEnd < 0 || m_answer.isEmpty() ||
                        request.size() < headerEnd + 4 + length.captured(1).toLongLong()) {
                        return;
                    }
                    socket->write(m_answer);
                    // The disconnect waits for the pending bytes to be written. Closing matters
                    // for answers without a Content-Length, whose body ends where the connection
                    // does.
                    socket->disconnectFromServer();
                });
            }
        });
    }

    QString path() const { return m_folder.filePath(QStringLiteral("helper.sock")); }

    QList<QByteArray> requests;

private:
    // Members are destroyed in reverse order: the server goes first, with its sockets, then the
    // folder that holds its socket file, and last requests, which the socket handlers write to.
    QTemporaryDir m_folder;
    QByteArray m_answer;
    QLocalServer m_server;
};

TEST(HelperClient, OnAUnixSocketOnlyAWholeOkWithTheTokenIsAPing)
{
    struct Case {
        const char* name;
        QByteArray answer;
        bool ok;
    };
    // Where a length is given, the body has to match it: 9 announced and 3 sent is a cut answer,
    // though the bytes read tok. Without a length the end of the connection closes the body, so
    // tok is accepted. A chunked answer is refused even though its one chunk holds the token, and
    // a body one byte over kMaxLocalReply is refused too.
    const Case cases[] = {
        {"the token", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntok", true},
        {"the token to the end of the connection", "HTTP/1.1 200 OK\r\n\r\ntok", true},
        {"a line feed more", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ntok\n", false},
        {"cut before its length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\ntok", false},
        {"refused", "HTTP/1.1 403 Forbidden\r\nContent-Length: 3\r\n\r\ntok", false},
        {"not HTTP", "tok", false},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\ntok\r\n0\r\n\r\n", false},
        {"too long", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(HelperClient::kMaxLocalReply + 1, 'x'), false},
    };
    for (const Case& c : cases) {
        LocalHelperStub stub(c.answer);
        HelperClient client(stub.path(), QStringLiteral("tok"), 2s);
        EXPECT_EQ(awaitTask(client.pingHelper()), c.ok) << c.name;
        ASSERT_EQ(stub.requests.size(), 1) << c.name;
        EXPECT_TRUE(stub.requests[0].startsWith("GET /ping HTTP/1.1\r\nHost: localhost\r\nUser-Agent: "))
            << stub.requests[0].toStdString();
    }
}

TEST(HelperClient, OnAUnixSocketAStartIsAnEmptyOkOnly)
{
    struct Case {
        QByteArray answer;
        bool ok;
    };
    for (const Case& c : {Case{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true},
             Case{"HTTP/1.1 403 Forbidden\r\nContent-Length: 13\r\n\r\nUnauthorized:", false},
             Case{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno", false}}) {
        LocalHelperStub stub(c.answer);
        HelperClient client(stub.path(), QStringLiteral("tok"), 2s);
        EXPECT_EQ(awaitTask(client.startCoreByHelper(QStringLiteral("/opt/v/VeskarCore"), QStringLiteral("4567"))),
            c.ok);
        ASSERT_EQ(stub.requests.size(), 1);
        const QByteArray& request = stub.requests[0];
        EXPECT_TRUE(request.startsWith("POST /start HTTP/1.1\r\n")) << request.toStdString();
        EXPECT_TRUE(request.contains("\r\nContent-Type: application/json\r\n")) << request.toStdString();
        EXPECT_TRUE(request.endsWith("\r\n\r\n{\"path\":\"/opt/v/VeskarCore\",\"arg\":\"4567\"}"))
            << request.toStdString();
    }
}

TEST(HelperClient, OnAUnixSocketASilentOrAbsentHelperIsFalse)
{
    // An empty answer makes the stub read the request and leave the connection open, so the call
    // ends by its 50 ms deadline.
    LocalHelperStub silent({});
    HelperClient slow(silent.path(), QStringLiteral("tok"), 50ms);
    EXPECT_FALSE(awaitTask(slow.stopCoreByHelper()));
    QTemporaryDir empty;
    HelperClient absent(empty.filePath(QStringLiteral("helper.sock")), QStringLiteral("tok"), 2s);
    EXPECT_FALSE(awaitTask(absent.pingHelper()));
}

// A service manager that reports a fixed state and records what it is asked.
class FakeServiceControl final : public ServiceControl {
public:
    bool available() const override { return true; }
    QCoro::Task<State> query(QString) override { co_return state; }
    // The attempt is recorded before the throw, so a failed stop still shows in stops. The
    // exception is kept in the task and reaches the caller when it awaits the task.
    QCoro::Task<void> stop(QString name) override
    {
        stops.append(name);
        if (stopFails) {
            throw std::runtime_error("access denied");
        }
        co_return;
    }
    qintptr runElevated(QString file, QString parameters) override
    {
        elevated.append(file + QLatin1Char(' ') + parameters);
        return resultCode;
    }
    QCoro::Task<void> endListeners(quint16 port, QString image) override
    {
        ended.append(QString::number(port) + QLatin1Char(' ') + image);
        co_return;
    }
    State state = State::missing;
    qintptr resultCode = 42;
    bool stopFails = false;
    QStringList stops;
    QStringList elevated;
    QStringList ended;
};

TEST(HelperService, StatusFromServiceManagerAndPing)
{
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "tok", StubReply::Mode::cut}; });
    HelperClient client(server.port(), QStringLiteral("tok"), 2s);
    FakeServiceControl control;
    // The port in the settings is not the stub's: the ping goes through the client, which knows
    // its own port.
    HelperService helper({QStringLiteral("tolmirHelperService"), 16783,
                             QStringLiteral("C:\\a\\VeskarHelperService.exe"), {}, {}, 0ms, 0ms},
        client, control, {});
    control.state = ServiceControl::State::missing;
    EXPECT_EQ(awaitTask(helper.checkService()), HelperService::Status::none);
    control.state = ServiceControl::State::stopped;
    EXPECT_EQ(awaitTask(helper.checkService()), HelperService::Status::presence);
    EXPECT_TRUE(server.requests.isEmpty());  // a stopped service is not pinged
    control.state = ServiceControl::State::running;
    EXPECT_EQ(awaitTask(helper.checkService()), HelperService::Status::running);
    EXPECT_EQ(awaitTask(helper.authorizeCore()), HelperService::AuthorizeCode::none);
}

TEST(HelperService, RegistrationReplacesAStaleServiceThroughOneElevatedShell)
{
    // The extra line feed makes the ping false, so the service counts as stale although the
    // manager reports it as running. The stub answers the same after the registration, so success
    // rests on the elevation's result code, 42 by default.
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "tok\n", StubReply::Mode::cut}; });
    HelperClient client(server.port(), QStringLiteral("tok"), 2s);
    FakeServiceControl control;
    control.state = ServiceControl::State::running;  // runs, but answers the wrong token
    HelperService helper(
        {QStringLiteral("S"), 16783, QStringLiteral("C:\\a\\VeskarHelperService.exe"), {}, {}, 0ms, 0ms}, client,
        control, {});
    EXPECT_EQ(awaitTask(helper.authorizeCore()), HelperService::AuthorizeCode::success);
    EXPECT_EQ(control.ended, QStringList{QStringLiteral("16783 C:\\a\\VeskarHelperService.exe")});
    ASSERT_EQ(control.elevated.size(), 1);
    // In cmd.exe a single & runs the next command whatever the one before returned, so a missing
    // process or service does not stop the registration.
    EXPECT_TRUE(control.elevated[0].startsWith(
        QStringLiteral("cmd.exe /c taskkill /F /IM VeskarHelperService.exe & sc delete S &")));
    control.resultCode = 5;  // the user refused elevation
    EXPECT_EQ(awaitTask(helper.authorizeCore()), HelperService::AuthorizeCode::error);
    EXPECT_EQ(toString(HelperService::AuthorizeCode::error), QStringLiteral("AuthorizeCode.error"));
}

TEST(HelperService, ElevationSucceedsAboveThirtyTwoAndLogsTheResultCode)
{
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "tok", StubReply::Mode::cut}; });
    HelperClient client(server.port(), QStringLiteral("tok"), 2s);
    FakeServiceControl control;
    QStringList log;
    HelperService helper(
        {QStringLiteral("S"), 16783, QStringLiteral("C:\\a\\VeskarHelperService.exe"), {}, {}, 0ms, 0ms}, client,
        control, [&](const QString& line) { log.append(line); });
    struct Case {
        qintptr code;
        bool launched;
    };
    // The rows stand on both sides of the limit: 33 is launched, 32 is not. This is the convention
    // of ShellExecute, whose result means success above 32.
    for (const Case c : {Case{42, true}, Case{33, true}, Case{32, false}, Case{5, false}, Case{0, false}}) {
        control.resultCode = c.code;
        log.clear();
        EXPECT_EQ(helper.runas(QStringLiteral("CheckNetIsolation.exe"), QStringLiteral("LoopbackExempt -a")),
            c.launched)
            << c.code;
        EXPECT_EQ(log,
            QStringList{
                QStringLiteral("windows runas: CheckNetIsolation.exe LoopbackExempt -a resultCode:%1").arg(c.code)});
    }
    // The registration goes through the same elevation and its log line, with the shell named
    // by its full path.
    HelperService::Settings settings{QStringLiteral("S"), 16783, QStringLiteral("C:\\a\\VeskarHelperService.exe"), {},
        {}, 0ms, 0ms};
    settings.commandShell = QStringLiteral("C:\\Windows\\system32\\cmd.exe");
    HelperService registering(settings, client, control, [&](const QString& line) { log.append(line); });
    // With no service installed there is nothing to end or delete, so the command starts directly
    // with sc create.
    control.state = ServiceControl::State::missing;
    control.resultCode = 42;
    log.clear();
    EXPECT_TRUE(awaitTask(registering.registerService()));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("windows runas: C:\\Windows\\system32\\cmd.exe /c sc create S ")))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith(QStringLiteral(" resultCode:42")));
}

TEST(HelperService, ExitCleanupRemovesThePidFileButEndsOnlyOurCore)
{
    QTemporaryDir dir;
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "", StubReply::Mode::cut}; });
    HelperClient client(server.port(), QStringLiteral("tok"), 2s);
    FakeServiceControl control;
    const QString pidPath = dir.filePath(QStringLiteral("core.pid"));
    HelperService helper({QStringLiteral("S"), 16783, QStringLiteral("/x/VeskarHelperService"),
                             QStringLiteral("/x/VeskarCore"), pidPath, 0ms, 0ms},
        client, control, {});
    // The second row names this very process. Its program is not the VeskarCore of the settings,
    // so the cleanup has to leave it running, and the file goes in both cases.
    for (const QByteArray& content :
        {QByteArray("not a number"), QByteArray::number(QCoreApplication::applicationPid())}) {
        QFile f(pidPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        awaitTask(helper.killAllRelatedProcesses());
        EXPECT_FALSE(QFile::exists(pidPath));
    }
    // This test process was named in core.pid but is not the core: it is still alive.
    EXPECT_EQ(control.stops, (QStringList{QStringLiteral("S"), QStringLiteral("S")}));
    EXPECT_EQ(server.requests.size(), 2);
}

TEST(HelperService, AFailedServiceStopIsLoggedAndTheExitCleanupGoesOn)
{
    QTemporaryDir dir;
    StubHttpServer server([](const auto&) { return StubReply{200, {}, "", StubReply::Mode::cut}; });
    HelperClient client(server.port(), QStringLiteral("tok"), 2s);
    FakeServiceControl control;
    control.stopFails = true;
    QStringList log;
    const QString pidPath = dir.filePath(QStringLiteral("core.pid"));
    HelperService helper({QStringLiteral("S"), 16783, QStringLiteral("/x/VeskarHelperService"),
                             QStringLiteral("/x/VeskarCore"), pidPath, 0ms, 0ms},
        client, control, [&](const QString& line) { log.append(line); });
    QFile f(pidPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Process 1 is not the VeskarCore of the settings, so the cleanup drops the record without
    // ending anything.
    f.write("1");
    f.close();
    awaitTask(helper.killAllRelatedProcesses());
    EXPECT_EQ(log, QStringList{QStringLiteral("停止Helper Service失败: access denied")});
    EXPECT_TRUE(control.ended.isEmpty());  // the rest of the helper's stop was skipped
    EXPECT_FALSE(QFile::exists(pidPath));  // but the core's record was still handled
}

}  // namespace
}  // namespace veskar
