#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/connect_pair.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace veskar::service {
namespace {

using namespace veskar::service::test;

constexpr uid_t kNobody = 65534;

// The caller check on Linux: another program (curl, from /usr/bin) is refused even though
// it speaks the protocol perfectly: its connection is closed without an answer.
TEST(HelperServiceCaller, AProgramOutsideTheServiceFolderIsRefused)
{
    if (std::system("command -v curl >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs curl";
    }
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const SocketFolder place;
    HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
    settings.socketPath = place.path();
    HelperService service(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(service.listen(failure)) << failure;
    service.serve(1);
    const std::string command =
        "curl -s -o /dev/null -w '%{http_code}' --unix-socket '" + place.path() + "' http://localhost/ping";
    // curl writes 000 for a connection that ended before any answer.
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char status[8] = {};
    const std::size_t n = std::fread(status, 1, sizeof status - 1, out);
    pclose(out);
    EXPECT_EQ(std::string(status, n), "000");
}

// A live service in this process whose user check the test decides.
class UserChecked {
public:
    UserChecked(std::function<bool(const std::string&)> allowed, HttpServer::Limits limits = {})
    {
        HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
        settings.userAllowed = std::move(allowed);
        settings.limits = limits;
        settings.socketPath = m_place.path();
        m_service =
            std::make_unique<HelperService>(HelperConfig::fromTexts("", "", ""), settings, *m_launcher, ownFolder());
        std::string failure;
        if (!m_service->listen(failure)) {
            throw std::runtime_error(failure);
        }
        m_service->serve(2);
    }

    Endpoint endpoint() const { return m_service->endpoint(); }
    std::string ping() const { return requestText("GET", "/ping", endpoint()); }
    const SocketFolder& place() const { return m_place; }

private:
    SocketFolder m_place;
    std::unique_ptr<CoreLauncher> m_launcher = makeCoreLauncher();
    std::unique_ptr<HelperService> m_service;
};

TEST(HelperServiceCaller, TheRightProgramOfAnotherUserIsRefused)
{
    // This test program passes the program check; the user check decides.
    const UserChecked own({});
    EXPECT_EQ(RawHttpClient(own.endpoint()).send(own.ping()).status, 200) << "the user the service runs as";
    const std::string me = ownUser();
    const UserChecked named([me](const std::string& user) { return user == me; });
    EXPECT_EQ(RawHttpClient(named.endpoint()).send(named.ping()).status, 200);
    const UserChecked other([](const std::string& user) { return user == "4000000"; });
    RawHttpClient refused(other.endpoint());
    EXPECT_THROW(refused.send(other.ping()), boost::system::system_error);
}

TEST(HelperServiceCaller, TheUserIsCheckedBeforeEveryRequest)
{
    std::atomic<bool> allowed{true};
    const UserChecked service([&](const std::string&) { return allowed.load(); });
    RawHttpClient client(service.endpoint());
    EXPECT_EQ(client.send(service.ping()).status, 200);
    allowed = false;
    EXPECT_THROW(client.send(service.ping()), boost::system::system_error);
}

TEST(HelperServiceCaller, OneUserBeyondItsShareTakesThePlaceOfItsOwnWaitingSession)
{
    HttpServer::Limits limits;
    limits.maxSessionsPerPeer = 2;
    const UserChecked service({}, limits);
    RawHttpClient first(service.endpoint());
    RawHttpClient second(service.endpoint());
    EXPECT_EQ(first.send(service.ping()).status, 200);
    EXPECT_EQ(second.send(service.ping()).status, 200);
    RawHttpClient third(service.endpoint());
    EXPECT_EQ(third.send(service.ping()).status, 200);
    // The session that waited longest for its client made way.
    EXPECT_TRUE(first.endsWithoutAnswer());
    EXPECT_EQ(second.send(service.ping()).status, 200);
}

TEST(HelperServiceCaller, AnotherProgramOfTheUserTricklingItsShareDoesNotShutOutTheApplication)
{
    // Only a newcomer can end the sessions here: the deadlines are far away.
    HttpServer::Limits limits;
    limits.headerTimeout = std::chrono::minutes(10);
    limits.bodyTimeout = std::chrono::minutes(10);
    // Whether the service has read the first bytes of a trickle before the newcomer comes
    // does not matter.
    limits.newSessionGrace = std::chrono::milliseconds(0);
    const UserChecked service({}, limits);
    const Endpoint at = service.endpoint();
    const std::string host = "Host: " + hostOf(at) + "\r\n";
    struct Trickle {
        const char* name;
        std::string sent;
    };
    const Trickle cases[] = {
        {"header trickle", "GET /ping HTTP/1.1\r\n" + host + "Acc"},
        {"body trickle",
            "POST /start HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"pa"},
    };
    for (const Trickle& c : cases) {
        std::vector<std::unique_ptr<RawHttpClient>> flood;
        for (std::size_t i = 0; i < limits.maxSessionsPerPeer; ++i) {
            flood.push_back(std::make_unique<RawHttpClient>(at));
            flood.back()->write(c.sent);
        }
        for (int call = 0; call < 3; ++call) {
            EXPECT_EQ(RawHttpClient(at).send(service.ping()).status, 200) << c.name;
        }
    }
}

TEST(HelperServiceCaller, IdleSessionsMakeRoomWhenEveryOneIsTaken)
{
    HttpServer::Limits limits;
    limits.maxSessions = 3;
    limits.headerTimeout = std::chrono::minutes(10);
    const UserChecked service({}, limits);
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawHttpClient>(service.endpoint()));
        ASSERT_EQ(idle.back()->send(service.ping()).status, 200);
    }
    // Without room made, this caller would wait for the ten minutes of the header deadline.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(RawHttpClient(service.endpoint()).send(service.ping()).status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
}

TEST(HelperServiceCaller, TheCallerComesFromTheKernelsCredentials)
{
    boost::asio::io_context io;
    HttpServer::Protocol::socket one(io);
    HttpServer::Protocol::socket two(io);
    boost::asio::local::connect_pair(one, two);
    const std::optional<HttpServer::Caller> caller = connectionCaller(two.native_handle());
    ASSERT_TRUE(caller.has_value());
    EXPECT_EQ(caller->user, std::to_string(::geteuid()));
    EXPECT_EQ(caller->pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(ownUser(), std::to_string(::geteuid()));
    EXPECT_EQ(processExecutable(caller->pid), ownExecutablePath());

    // A TCP connection carries no credentials, a pipe is no socket.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
    boost::asio::ip::tcp::socket outgoing(io);
    outgoing.connect(acceptor.local_endpoint());
    auto accepted = acceptor.accept();
    EXPECT_FALSE(connectionCaller(accepted.native_handle()).has_value());
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_FALSE(connectionCaller(pipe[0]).has_value());
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// Runs `work` in a child process, as the user nobody when `asNobody`; the child's exit code
// (-1 when it did not exit).
int inChild(bool asNobody, const std::function<int()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(100);
        }
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// In a child: connects to the socket file and sends the request. 0 when the connection ends
// without an answer, 1 when it is answered, 10 + errno when it could not connect.
int callFromChild(const std::string& path, const std::string& request)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 10 + errno;
    }
    // A connection closed at once may already refuse the request itself.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        return 0;
    }
    char byte = 0;
    const ssize_t n = ::recv(fd, &byte, 1, 0);
    return n > 0 ? 1 : 0;
}

TEST(HelperServiceCaller, AnotherUsersConnectionIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "taking another user needs root";
    }
    const UserChecked service({});
    const std::string path = service.place().path();
    const std::string ping = service.ping();
    // The socket file lets no other user connect.
    EXPECT_EQ(inChild(true, [&] { return callFromChild(path, ping); }), 10 + EACCES);
    // With the file's rights opened, the kernel's credentials still name the other user.
    ASSERT_EQ(::chmod(service.place().folder().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_EQ(inChild(true, [&] { return callFromChild(path, ping); }), 0);
    // The same program as that user is answered once the user is allowed.
    const UserChecked nobodyAllowed([](const std::string& user) { return user == std::to_string(kNobody); });
    const std::string nobodyPath = nobodyAllowed.place().path();
    ASSERT_EQ(::chmod(nobodyAllowed.place().folder().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(nobodyPath.c_str(), 0666), 0);
    EXPECT_EQ(inChild(true, [&] { return callFromChild(nobodyPath, ping); }), 1);
}

TEST(HelperServiceCaller, ACoreStartedByAnotherAllowedUserRunsAsThatUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "taking another user needs root";
    }
    const UserChecked service([](const std::string& user) { return user == "0" || user == std::to_string(kNobody); });
    const std::string path = service.place().path();
    ASSERT_EQ(::chmod(service.place().folder().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string start = requestText("POST", "/start", service.endpoint(), "Content-Type: application/json\r\n",
        startBody(testCorePath(), "4242"));
    EXPECT_EQ(inChild(true, [&] { return callFromChild(path, start); }), 1);
    const auto logs = [&] {
        return RawHttpClient(service.endpoint()).send(requestText("GET", "/logs", service.endpoint())).body;
    };
    ASSERT_TRUE(waitUntil([&] { return logs().find("waiting\n") != std::string::npos; })) << logs();
    const long pid = reportedPids(logs()).at(0);
    EXPECT_EQ(statusField(pid, "Uid"), "65534\t65534\t65534\t65534");
    EXPECT_EQ(statusField(pid, "NoNewPrivs"), "1");
    EXPECT_EQ(RawHttpClient(service.endpoint()).send(requestText("POST", "/stop", service.endpoint())).status, 200);
    EXPECT_FALSE(processRuns(pid));
}

// Sends the descriptor over the Unix socket.
bool sendDescriptor(int over, int fd)
{
    constexpr std::size_t kHeader = (sizeof(cmsghdr) + sizeof(std::size_t) - 1) & ~(sizeof(std::size_t) - 1);
    alignas(cmsghdr) char control[kHeader + sizeof(std::size_t)] = {};
    cmsghdr header{};
    header.cmsg_len = kHeader + sizeof(int);
    header.cmsg_level = SOL_SOCKET;
    header.cmsg_type = SCM_RIGHTS;
    std::memcpy(control, &header, sizeof header);
    std::memcpy(control + kHeader, &fd, sizeof fd);
    char byte = 'f';
    iovec part{&byte, 1};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    return ::sendmsg(over, &message, MSG_NOSIGNAL) == 1;
}

// Receives a descriptor sent with sendDescriptor; -1 when none came.
int receiveDescriptor(int over)
{
    constexpr std::size_t kHeader = (sizeof(cmsghdr) + sizeof(std::size_t) - 1) & ~(sizeof(std::size_t) - 1);
    alignas(cmsghdr) char control[kHeader + sizeof(std::size_t)] = {};
    char byte = 0;
    iovec part{&byte, 1};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(over, &message, 0) != 1 || message.msg_controllen < kHeader + sizeof(int)) {
        return -1;
    }
    int fd = -1;
    std::memcpy(&fd, control + kHeader, sizeof fd);
    return fd;
}

TEST(HelperServiceCaller, AHandedOverConnectionIsRefusedOnItsNextRequest)
{
    // The application's checked connection, handed over a Unix socket to another process
    // (of this user, and of another user when the test may take one), which sends a request.
    std::vector<bool> otherUser{false};
    if (::geteuid() == 0) {
        otherUser.push_back(true);
    }
    for (const bool asNobody : otherUser) {
        const UserChecked service({});
        const std::string ping = service.ping();
        RawHttpClient application(service.endpoint());
        ASSERT_EQ(application.send(ping).status, 200);
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pair[0]);
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                ::_exit(100);
            }
            const int handed = receiveDescriptor(pair[1]);
            const bool sent = handed >= 0 &&
                ::send(handed, ping.data(), ping.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ping.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(pair[1]);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(sendDescriptor(pair[0], application.socket().native_handle()));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pair[0]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(application.endsWithoutAnswer()) << (asNobody ? "another user" : "this user");
    }
}

// A listener on a socket of its own over a real core, with the caller checks (and limits)
// given and two worker threads; closed and joined when it goes.
struct CheckedListener {
    explicit CheckedListener(HttpServer::CallerChecks checks, HttpServer::Limits limits = {})
        : core(*launcher, std::make_shared<LogRing>(), "", ownFolder()), routes("token-1", 0, core),
          server(io, routes, std::move(checks), limits, {})
    {
        routes.setLocalSocket();
    }
    ~CheckedListener()
    {
        server.close();
        io.stop();
        for (auto& worker : workers) {
            worker.join();
        }
    }
    // Empty once listening; the reason otherwise.
    std::string start()
    {
        std::string error;
        if (server.listen(place.path(), error)) {
            server.start();
            workers = startWorkers(io, 2);
        }
        return error;
    }

    const SocketFolder place;
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    CoreProcess core;
    RouteDispatcher routes;
    boost::asio::io_context io;
    HttpServer server;
    std::vector<std::thread> workers;
};

TEST(HelperServiceCaller, ARefusedCallerHoldsNoSession)
{
    // The checks run where connections are accepted: a caller the program check refuses never
    // counts as a session, so a flood of them cannot take the sessions the application needs.
    std::atomic<int> checked{0};
    std::atomic<std::size_t> sessionsWhenChecked{99};
    HttpServer* server = nullptr;
    CheckedListener listener(HttpServer::CallerChecks{connectionCaller, [](const std::string&) { return true; },
        [&](std::uint32_t) {
            sessionsWhenChecked = server->openSessions();
            ++checked;
            return false;
        }});
    server = &listener.server;
    ASSERT_EQ(listener.start(), "");
    RawHttpClient refused(listener.server.endpoint());
    EXPECT_TRUE(refused.endsWithoutAnswer());
    EXPECT_EQ(checked.load(), 1);
    EXPECT_EQ(sessionsWhenChecked.load(), 0u);
    EXPECT_EQ(listener.server.openSessions(), 0u);
}

TEST(HelperServiceCaller, TheProgramOfACallerIsLookedAtOnceAndOnlyForAUserTheServiceAnswers)
{
    // Each look at a caller's program costs the place where every connection is accepted; a
    // flood of connections waits on it, and the application's connection behind the flood.
    std::atomic<bool> userAnswered{true};
    std::atomic<int> looks{0};
    CheckedListener listener(
        HttpServer::CallerChecks{connectionCaller, [&](const std::string&) { return userAnswered.load(); },
            [&](std::uint32_t) {
                ++looks;
                return true;
            }});
    ASSERT_EQ(listener.start(), "");
    const std::string ping = requestText("GET", "/ping", listener.server.endpoint());
    EXPECT_EQ(RawHttpClient(listener.server.endpoint()).send(ping).status, 200);
    EXPECT_EQ(looks.load(), 1) << "a caller served";
    userAnswered = false;
    RawHttpClient refused(listener.server.endpoint());
    EXPECT_TRUE(refused.endsWithoutAnswer());
    EXPECT_EQ(looks.load(), 1) << "a caller of a user the service does not answer";
}

// Sessions that trickle a body, ended only by newcomers: the deadlines are far away, and so is
// the end of the grace a session keeps its place for against newcomers of its own process.
struct BodyTrickle {
    static HttpServer::Limits limits(std::size_t places, std::size_t share)
    {
        HttpServer::Limits limits;
        limits.maxSessions = places;
        limits.maxSessionsPerPeer = share;
        limits.headerTimeout = std::chrono::minutes(10);
        limits.bodyTimeout = std::chrono::minutes(10);
        limits.newSessionGrace = std::chrono::minutes(10);
        return limits;
    }

    // A connection that has sent the header and the first bytes of the body, once the server
    // has read them.
    std::unique_ptr<RawHttpClient> open() const
    {
        auto client = std::make_unique<RawHttpClient>(at);
        client->write("POST /stop HTTP/1.1\r\nHost: " + hostOf(at) + "\r\nContent-Length: 40\r\n\r\n{\"pa");
        EXPECT_TRUE(waitUntil([&] { return allRead(*client); }));
        return client;
    }

    // The rest of the body; the answer's status.
    static int finish(RawHttpClient& client)
    {
        client.write(std::string(36, ' '));
        return client.receive().status;
    }

    Endpoint at;
};

TEST(HelperServiceCaller, AProcessBeyondItsShareWaitsOutTheGraceOfItsOwnSessions)
{
    CheckedListener listener(HttpServer::CallerChecks{connectionCaller, {}, {}}, BodyTrickle::limits(64, 2));
    ASSERT_EQ(listener.start(), "");
    const BodyTrickle trickle{listener.server.endpoint()};
    auto first = trickle.open();
    auto second = trickle.open();
    // Another process of the user, such as the application beside the one holding the share,
    // takes the place of one of them at once, however new.
    const std::string path = listener.place.path();
    const std::string ping = requestText("GET", "/ping", trickle.at, "Connection: close\r\n");
    EXPECT_EQ(inChild(false, [&] { return callFromChild(path, ping); }), 1);
    EXPECT_TRUE(first->endsWithoutAnswer());
    auto third = trickle.open();
    // Both came in less than the grace ago: a newcomer of their own process waits instead of
    // ending one of them, and comes in once one ends.
    RawHttpClient newcomer(trickle.at);
    newcomer.write(requestText("GET", "/ping", trickle.at));
    third.reset();
    EXPECT_EQ(newcomer.receive().status, 200);
    EXPECT_EQ(BodyTrickle::finish(*second), 200);
}

TEST(HelperServiceCaller, AUserThatWouldOnlyTakeTheLeadEndsItsOwnSessionWhenEveryPlaceIsTaken)
{
    // A second user: the caller's own credentials under another name, each connection as if
    // from a process of its own. Its sessions are never answered (the writer of their bytes is
    // not that user), only ended.
    std::atomic<bool> asOther{false};
    std::atomic<std::uint32_t> otherProcess{4000000};
    const auto lookup = [&](HttpServer::NativeSocket socket) {
        auto caller = connectionCaller(socket);
        if (caller && asOther) {
            caller->user = "4000000";
            caller->pid = ++otherProcess;
        }
        return caller;
    };
    CheckedListener listener(HttpServer::CallerChecks{lookup, {}, {}}, BodyTrickle::limits(3, 2));
    ASSERT_EQ(listener.start(), "");
    const BodyTrickle trickle{listener.server.endpoint()};
    asOther = true;
    auto other = trickle.open();
    asOther = false;
    auto busiest = trickle.open();
    auto second = trickle.open();
    // Every place is taken; the other user, below its share, holds one session, this user two.
    // Ending this user's session would only hand the lead over, and its newcomer would do
    // the same, back and forth: the other user's newcomer takes its own session's place.
    asOther = true;
    auto newcomer = trickle.open();
    EXPECT_EQ(BodyTrickle::finish(*busiest), 200);
    EXPECT_TRUE(other->endsWithoutAnswer());
    EXPECT_EQ(BodyTrickle::finish(*second), 200);
}

}  // namespace
}  // namespace veskar::service
