/*
 * Checks the helper's local HTTP service from the client's side, by sending raw requests over real
 * connections and looking at the replies, the logs and the processes and files left behind. The
 * first tests run the whole service with a launcher and a test core, the next ones check where it
 * agrees to listen, and the later ones run the server and its routes alone over a core control
 * that throws or one that blocks. In each of them listening comes first, since the endpoint that
 * clients connect to is known only afterwards. A blocked core must be released before the worker
 * threads are joined, or the test would never end.
 */
#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>

#ifndef _WIN32
#include <dirent.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/sockios.h>
#include <linux/unix_diag.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veskar::service {
namespace {

using namespace veskar::service::test;

// Where a test service listens: on Linux a socket file in a folder of its own, on Windows a
// port the system chooses.
struct ListenPlace {
#ifndef _WIN32
    SocketFolder folder;
#endif
    std::string socketPath() const
    {
#ifdef _WIN32
        return {};
#else
        return folder.path();
#endif
    }
};

// The client name decides which program the service accepts: "service_tests" lets this test
// program in, while "Veskar" shuts it out, as HelperServiceCaller checks.
HelperSettings testSettings(std::string clientName, const ListenPlace& place)
{
    HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, std::move(clientName), true};
    settings.socketPath = place.socketPath();
    return settings;
}

// The settings of the live service below. Under Wine a socket is known to its process only
// once the process has used it, so the owner of a connection just accepted is at times not
// found and the caller refused: there the routes are served without the caller check, which
// HelperServiceCaller and the Win32 process tests cover.
HelperSettings liveSettings(const ListenPlace& place)
{
    HelperSettings settings = testSettings("service_tests", place);
#ifdef _WIN32
    settings.callerCheck = false;
#endif
    return settings;
}

// A live service in this process; this test program is the client it accepts.
class LiveService : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        // A fatal failure in SetUp makes gtest leave out the test body, so no test goes on to call
        // a service that is not listening.
        ASSERT_TRUE(m_service.listen(failure)) << failure;
        m_service.serve(2);
    }

    Endpoint endpoint() const { return m_service.endpoint(); }
    Reply call(const std::string& method, const std::string& target, const std::string& headers = {},
        const std::string& body = {})
    {
        // Each call opens a connection of its own. The client is told when the method is HEAD,
        // because such a reply carries no body even if its header announces a length.
        return RawHttpClient(endpoint()).send(requestText(method, target, endpoint(), headers, body), method == "HEAD");
    }
    Reply start(const std::string& path, const std::string& arg)
    {
        // The content type is part of a valid start: the same body sent as text/plain, or with no
        // type, is answered 403, as RefusesMalformedAndBrowserRequests shows.
        return call("POST", "/start", "Content-Type: application/json\r\n", startBody(path, arg));
    }

    // Members are built in this order and destroyed in reverse. The service is built from the
    // three before it, so it has to stay last: it is then gone before the launcher and the socket
    // folder are.
    HelperConfig m_config = HelperConfig::fromTexts("VeskarHelperService", "", "tag-1");
    std::unique_ptr<CoreLauncher> m_launcher = makeCoreLauncher();
    ListenPlace m_place;
    HelperService m_service{m_config, liveSettings(m_place), *m_launcher, ownFolder()};
};

TEST_F(LiveService, PingAnswersTheCoreDigestAndHeadIsNotGet)
{
    const Reply ping = call("GET", "/ping");
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body, VESKAR_TEST_CORE_SHA256);
    EXPECT_EQ(ping.contentType, "text/plain; charset=utf-8");
    // A longer path below /ping, with a query, still reaches the ping route.
    EXPECT_EQ(call("GET", "/ping/deeper?q=1").body, VESKAR_TEST_CORE_SHA256);
    const Reply head = call("HEAD", "/ping");
    EXPECT_EQ(head.status, 405);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(call("PUT", "/ping").status, 405);
    const Reply unknown = call("GET", "/unknown");
    // An unknown path is answered 405 with the same text as a wrong method, not 404.
    EXPECT_EQ(unknown.status, 405);
    EXPECT_EQ(unknown.body, "HTTP method not allowed");
}

TEST_F(LiveService, StartsLogsAndStopsTheTestCore)
{
    const Reply emptyLogs = call("GET", "/logs");
    EXPECT_EQ(emptyLogs.status, 200);
    EXPECT_EQ(emptyLogs.contentType, "text/plain");
    EXPECT_EQ(emptyLogs.body, "");

    const Reply started = start(testCorePath(), "4242");
    EXPECT_EQ(started.status, 200);
    EXPECT_EQ(started.body, "");
    // The core writes its output at its own pace after the start has been answered. The test polls
    // for the "waiting" line, because logs read at once might not hold the pid yet.
    ASSERT_TRUE(waitUntil([&] { return call("GET", "/logs").body.find("waiting\n") != std::string::npos; }));
    const std::string logs = call("GET", "/logs").body;
    EXPECT_NE(logs.find("arg1=[4242]\n"), std::string::npos) << logs;
    const long pid = reportedPids(logs).at(0);

    // A file with another digest is refused and the running core stays.
    const std::string self = ownExecutablePath();
    const Reply mismatch = start(self, "4242");
    EXPECT_EQ(mismatch.status, 403);
    EXPECT_EQ(mismatch.body, "Unauthorized: core sha256 mismatch (" + self + ")");
    EXPECT_TRUE(processRuns(pid));
    // The refusal goes to the log as well, where each entry is ended by a newline, so it is found
    // there as the reply body plus that newline.
    EXPECT_NE(call("GET", "/logs").body.find(mismatch.body + "\n"), std::string::npos);

    const Reply stop = call("POST", "/stop");
    EXPECT_EQ(stop.status, 200);
    EXPECT_EQ(stop.body, "");
    // Looked at without any waiting: the process must have ended by the time the stop is answered.
    EXPECT_FALSE(processRuns(pid));
    // A second stop finds no core running and still gives the empty reply of a success.
    EXPECT_EQ(call("POST", "/stop").body, "");
}

TEST_F(LiveService, LogsHoldTheLastHundredEntries)
{
    RawHttpClient client(endpoint());
    // None of the arguments x1 to x120 is a port, so each start is refused and leaves one log
    // entry. With room for 100 entries, x1 to x20 drop out and x21 becomes the first.
    for (int i = 1; i <= 120; ++i) {
        std::string arg = std::to_string(i);
        arg.insert(arg.begin(), 'x');
        const Reply reply = client.send(requestText("POST", "/start", endpoint(), "Content-Type: application/json\r\n",
            startBody(testCorePath(), arg)));
        ASSERT_EQ(reply.status, 403);
    }
    const std::string logs = call("GET", "/logs").body;
    EXPECT_EQ(countOf(logs, "Unauthorized: "), 100u);
    EXPECT_EQ(logs.find("(x20)"), std::string::npos);
    // rfind with position 0 can only match at the very start, so this is a prefix test: the oldest
    // entry kept must open the log.
    EXPECT_EQ(logs.rfind("Unauthorized: core argument is not a port (x21)\n", 0), 0u);
    EXPECT_NE(logs.find("(x120)\n"), std::string::npos);
}

TEST_F(LiveService, RefusesMalformedAndBrowserRequests)
{
    const std::string json = "Content-Type: application/json\r\n";
    struct Case {
        const char* name;
        std::string method;
        std::string headers;
        std::string body;
        int status;
        std::string bodyPrefix;
    };
    // The cases keep two kinds of refusal apart. A body that cannot be read or parsed gives 400,
    // the oversized one being a single byte past the limit. A request that a web page could send,
    // with another content type or an Origin, gives 403 although its body is a well-formed start.
    const Case cases[] = {
        {"missing arg", "POST", json, R"({"path":"x"})", 400, "Request body deserialize error: missing field `arg`"},
        {"empty body", "POST", json, "", 400, "Request body deserialize error: "},
        {"oversized body", "POST", json, std::string(HttpServer::kBodyLimit + 1, ' '), 400,
            "Request body read error: "},
        {"text body", "POST", "Content-Type: text/plain\r\n", startBody(testCorePath(), "1"), 403, "Forbidden: "},
        {"no content type", "POST", "", startBody(testCorePath(), "1"), 403, "Forbidden: "},
        {"origin", "POST", json + "Origin: http://localhost\r\n", startBody(testCorePath(), "1"), 403, "Forbidden: "},
    };
    for (const auto& c : cases) {
        const Reply reply = call(c.method, "/start", c.headers, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        // Only the beginning is compared, so the detail that follows the prefix may change without
        // breaking the test.
        EXPECT_EQ(reply.body.rfind(c.bodyPrefix, 0), 0u) << c.name << ": " << reply.body;
    }
    // A page on another name that resolves to 127.0.0.1 sends its own Host.
    RawHttpClient client(endpoint());
    const Reply rebound = client.send("GET /ping HTTP/1.1\r\nHost: attacker.example:47890\r\n\r\n");
    EXPECT_EQ(rebound.status, 403);
    // Unlike the refused starts in the tests above, none of these requests leaves an
    // "Unauthorized" entry in the log.
    EXPECT_EQ(call("GET", "/logs").body.find("Unauthorized"), std::string::npos);
}

TEST_F(LiveService, KeepAliveServesSeveralRequestsOnOneConnection)
{
    RawHttpClient client(endpoint());
    // The three requests share one client and so one connection; a server that closed after its
    // first answer would fail the second line.
    EXPECT_EQ(client.send(requestText("GET", "/ping", endpoint())).status, 200);
    EXPECT_EQ(client.send(requestText("POST", "/stop", endpoint())).status, 200);
    EXPECT_EQ(client.send(requestText("GET", "/logs", endpoint())).status, 200);
}

TEST(HelperServiceCaller, AnyOtherProgramIsClosedAtOnce)
{
    // The same service accepting only "Veskar" beside it closes this test program's
    // connection without an answer, and keeps no session for it.
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const ListenPlace place;
    HelperService service(HelperConfig::fromTexts("", "", ""), testSettings("Veskar", place), *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(service.listen(failure)) << failure;
    service.serve(1);
    RawHttpClient client(service.endpoint());
    // The client has already connected when this line runs, because connecting needs only a
    // listening socket. The refusal therefore shows when the request is sent or its answer
    // awaited, as an exception from the client.
    EXPECT_THROW(client.send(requestText("GET", "/ping", service.endpoint())), boost::system::system_error);
}

#ifdef _WIN32

TEST(HelperServiceListen, ATakenPortEndsWithTheBindMessage)
{
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const ListenPlace place;
    HelperService first(HelperConfig::fromTexts("", "", ""), testSettings("service_tests", place), *launcher,
        ownFolder());
    std::string failure;
    ASSERT_TRUE(first.listen(failure)) << failure;
    // The system picks a free port for the first service and the second is then given that same
    // number, so the clash is certain without any port being fixed in the test.
    const std::uint16_t taken = first.endpoint().port();

    HelperSettings fixedPort = testSettings("service_tests", place);
    // Makes the second service use the port in its configuration; with a port chosen by the system
    // the two would not meet.
    fixedPort.systemChosenPort = false;
    HelperService second(HelperConfig::fromTexts("", std::to_string(taken), ""), fixedPort, *launcher, ownFolder());
    EXPECT_FALSE(second.listen(failure));
    // The test stops at the prefix because the rest of the message is left to the system and may
    // differ.
    EXPECT_EQ(failure.rfind("error binding to 127.0.0.1:" + std::to_string(taken) + ": ", 0), 0u) << failure;
}

#else

TEST(HelperServiceListen, AStaleSocketFileIsReplacedAndAnythingElseLeftAsItIs)
{
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const SocketFolder place;
    const std::string path = place.path();
    const std::string elsewhere = place.folder() + "/elsewhere";
    // The service lives only for the length of the call, so nothing goes on listening from one
    // case to the next.
    const auto listens = [&](std::string& failure) {
        HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
        settings.socketPath = path;
        HelperService service(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
        return service.listen(failure);
    };
    // A socket file no server listens on any more, as a server that was killed leaves it:
    // closing the socket leaves its file.
    const auto leaveStaleSocket = [&] {
        boost::asio::io_context io;
        // Asio's acceptor binds and listens in its constructor, which creates the socket file, and
        // closes the socket when the lambda returns.
        const HttpServer::Protocol::acceptor gone(io, Endpoint(path));
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool listens;
        std::string message;
    };
    const Case cases[] = {
        {"nothing there", [] {}, true, {}},
        {"a stale socket of this user", leaveStaleSocket, true, {}},
        {"a plain file", [&] { std::ofstream(path) << "keep"; }, false, "something other than a socket is there"},
        {"a link to a file",
            [&] {
                // The link points to a real file, so the case also shows whether the service
                // follows the link: the refusal must concern the link itself, and the file behind
                // it must keep its content.
                std::ofstream(elsewhere) << "keep";
                ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
            },
            false, "something other than a socket is there"},
        {"a stale socket of another user",
            [&] {
                leaveStaleSocket();
                // Without root lchown fails. GTEST_SKIP then returns from this lambda only, but
                // marks the whole test as skipped, which the loop looks for after prepare.
                if (::lchown(path.c_str(), 65534, 65534) != 0) {
                    GTEST_SKIP() << "only root can give a file to another user";
                }
            },
            false, "a socket of another user is there"},
    };
    for (const Case& c : cases) {
        ::unlink(path.c_str());
        ::unlink(elsewhere.c_str());
        // The two unlink calls before this may find nothing and their results are ignored; what
        // matters is that each case starts with both names free.
        c.prepare();
        // The mark is not taken back within the test, so every case after the one that sets it
        // would be passed over too. The case that can set it therefore has to stay last.
        if (::testing::Test::IsSkipped()) {
            continue;
        }
        struct stat before { };
        // lstat describes the entry itself, so a link is compared as a link and not as its target.
        const bool existed = ::lstat(path.c_str(), &before) == 0;
        std::string failure;
        EXPECT_EQ(listens(failure), c.listens) << c.name << ": " << failure;
        if (c.listens) {
            continue;
        }
        EXPECT_EQ(failure, "error listening on " + path + ": " + c.message + "; it is left as it is") << c.name;
        struct stat after { };
        ASSERT_TRUE(existed) << c.name;
        ASSERT_EQ(::lstat(path.c_str(), &after), 0) << c.name;
        // An unchanged inode number is the sign that the entry was left in place, not removed and
        // made again.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        if (!elsewhere.empty() && ::access(elsewhere.c_str(), F_OK) == 0) {
            // Only the link case makes this file. Its first letter is enough to notice an emptied
            // file, for which get returns end of file instead of 'k'.
            EXPECT_EQ(std::ifstream(elsewhere).get(), 'k') << c.name;
        }
    }
    ::unlink(path.c_str());
    ::unlink(elsewhere.c_str());
}

TEST(HelperServiceListen, ASocketAServerListensOnIsLeftToIt)
{
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const SocketFolder place;
    HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
    settings.socketPath = place.path();
    HelperService first(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(first.listen(failure)) << failure;
    first.serve(1);
    HelperService second(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
    EXPECT_FALSE(second.listen(failure));
    EXPECT_EQ(failure, "error listening on " + place.path() + ": another server listens there");
    // Only this user may connect, and the first server still answers.
    struct stat file { };
    ASSERT_EQ(::stat(place.path().c_str(), &file), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions alone to
    // compare.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // This goes through the socket file once more, so it would fail to connect if the second
    // service had removed or replaced that file.
    EXPECT_EQ(RawHttpClient(first.endpoint()).send(requestText("GET", "/ping", first.endpoint())).status, 200);
}

TEST(HelperServiceListen, AFolderOthersMayChangeOrRedirectIsRefused)
{
    const SocketFolder place;
    const std::string target = place.folder() + "/target";
    const std::string link = place.folder() + "/link";
    // A folder in the target, for the cases where the target is on the way to the socket file.
    const std::string inner = target + "/inner";
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const auto listens = [&](const std::string& socketPath, std::string& failure) {
        HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
        settings.socketPath = socketPath;
        HelperService service(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
        const bool listening = service.listen(failure);
        // Stopping is what should take the socket file away, which the loop below checks. It is
        // called after a refused listen as well.
        service.stop();
        return listening;
    };
    struct Case {
        const char* name;
        // Makes the folder ready and gives the folder to listen in; nothing when the case
        // cannot be made here.
        std::function<std::string()> prepare;
        // Empty when the service must listen there; otherwise the end of the failure text, which
        // also decides the expected result.
        std::string message;
    };
    // The folder in question is either the one that holds the socket file or one above it. The
    // message names the folder that is at fault, so for link/inner it names link and not inner.
    const Case cases[] = {
        {"a folder anyone may change",
            [&] {
                EXPECT_EQ(::chmod(target.c_str(), 0777), 0);
                return target;
            },
            "the folder " + target + " can be changed by other users"},
        {"a link to a folder of this user",
            [&] {
                EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
                return link;
            },
            "the folder " + link + " is a symbolic link"},
        {"a sticky folder of another user",
            [&] {
                // The leading 1 is the sticky bit, which stops users from removing or renaming
                // each other's files, but not the owner of the folder. That is why the same mode
                // is refused here, under another owner, and accepted in the next case.
                EXPECT_EQ(::chmod(target.c_str(), 01777), 0);
                // Only root can give a folder to another user; elsewhere the case is left out.
                return ::chown(target.c_str(), 65534, 65534) == 0 ? target : std::string();
            },
            "the folder " + target + " can be changed by other users"},
        {"a sticky folder of this user",
            [&] {
                EXPECT_EQ(::chmod(target.c_str(), 01777), 0);
                return target;
            },
            ""},
        {"a folder of this user alone", [&] { return target; }, ""},
        {"a link on the way to a folder of this user",
            [&] {
                EXPECT_EQ(::mkdir(inner.c_str(), 0700), 0);
                // link/inner and target/inner are the same folder, yet only the way through the
                // link is refused.
                EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
                return link + "/inner";
            },
            "the folder " + link + " is a symbolic link"},
        {"a folder anyone may change on the way",
            [&] {
                EXPECT_EQ(::mkdir(inner.c_str(), 0700), 0);
                EXPECT_EQ(::chmod(target.c_str(), 0777), 0);
                return inner;
            },
            "the folder " + target + " can be changed by other users"},
        {"a folder of another user on the way",
            [&] {
                EXPECT_EQ(::mkdir(inner.c_str(), 0700), 0);
                // With mode 0755 nobody but the owner may write, so the other owner is the sole
                // reason for the refusal here.
                EXPECT_EQ(::chmod(target.c_str(), 0755), 0);
                return ::chown(target.c_str(), 65534, 65534) == 0 ? inner : std::string();
            },
            "the folder " + target + " can be changed by other users"},
        {"a sticky folder on the way",
            [&] {
                EXPECT_EQ(::mkdir(inner.c_str(), 0700), 0);
                EXPECT_EQ(::chmod(target.c_str(), 01777), 0);
                return inner;
            },
            ""},
    };
    for (const Case& c : cases) {
        // mkdir fails if the folder is still there, so this also shows that the case before
        // cleaned up after itself.
        ASSERT_EQ(::mkdir(target.c_str(), 0700), 0) << c.name;
        const std::string folder = c.prepare();
        // A case that is left out has already made its folders, and they must go, or the mkdir of
        // the next case would fail.
        if (folder.empty()) {
            ::rmdir(inner.c_str());
            ::rmdir(target.c_str());
            continue;
        }
        std::string failure;
        const bool listening = listens(folder + "/helper.sock", failure);
        EXPECT_EQ(listening, c.message.empty()) << c.name << ": " << failure;
        if (!c.message.empty()) {
            EXPECT_EQ(failure, "error listening on " + folder + "/helper.sock: " + c.message) << c.name;
        }
        // Nothing was made through the link, and the service took its socket file away.
        struct stat file { };
        EXPECT_NE(::lstat((target + "/helper.sock").c_str(), &file), 0) << c.name;
        // lstat fails too when the case made no inner folder, so the check can stand for all cases
        // alike.
        EXPECT_NE(::lstat((inner + "/helper.sock").c_str(), &file), 0) << c.name;
        ::unlink(link.c_str());
        ::rmdir(inner.c_str());
        // rmdir only removes an empty folder, so a file left behind in the target would show up
        // here.
        ASSERT_EQ(::rmdir(target.c_str()), 0) << c.name;
    }
}

#endif

// A core control whose every call fails from inside, as an unforeseen fault would.
class FailingCore : public CoreControl {
public:
    std::string startCore(const StartParams&) override { throw std::runtime_error("core control failed"); }
    // An int is not a std::exception, so a handler for that type alone would let it through. The
    // server has to catch it as well and logs it as an unknown exception.
    void stopCore() override { throw 42; }
    std::string readLogs() override { return {}; }
};

// A core control whose stop waits until the test lets it go: its request is being answered
// meanwhile.
class BlockingCore : public CoreControl {
public:
    std::string startCore(const StartParams&) override { return {}; }
    void stopCore() override
    {
        // The stop counts itself in before it waits, so waitForStops sees it while it is blocked.
        // The wait gives the mutex back, so several stops can be held at once, each taking up a
        // worker thread. Once m_released is set it stays set, and later stops return at once.
        std::unique_lock lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    std::string readLogs() override { return {}; }

    /// Whether `count` stops are under way; the time limit only keeps a broken build from
    /// hanging.
    bool waitForStops(int count)
    {
        std::unique_lock lock(m_mutex);
        // The result is that of the condition, so it is false if the time runs out first.
        // m_entered only grows: stops that were already let go still count.
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_entered >= count; });
    }

    // May be called more than once: some tests release the core by hand, and Release does it again
    // at the end.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    bool m_released = false;
};

// Lets a blocking core go when the test ends, before the listener's workers are joined.
struct Release {
    BlockingCore& core;
    // Local objects are destroyed in reverse, so this object must be declared after the Listener.
    // Its release then runs before the Listener's destructor, whose join would otherwise wait for
    // a blocked stop without end.
    ~Release() { core.release(); }
};

// The listener alone over the routes, with limits of the test's choosing and its own failure
// texts collected.
class Listener {
public:
    Listener(CoreControl& core, const HttpServer::Limits& limits, unsigned workers = 2)
        : m_routes("token-1", 0, core), m_server(m_io, m_routes, {}, limits, log())
    {
        // A failure to listen is thrown because gtest's ASSERT macros cannot be used in a
        // constructor. The destructor does not run in that case, which is harmless here as no
        // worker thread has been started yet.
        std::string error;
#ifdef _WIN32
        if (!m_server.listen(0, error)) {
            throw std::runtime_error(error);
        }
        // The port is known only after listen, since 0 lets the system choose. The routes were
        // built with 0 and get the real number here, before any request can arrive.
        m_routes.setPort(m_server.endpoint().port());
#else
        if (!m_server.listen(m_place.path(), error)) {
            throw std::runtime_error(error);
        }
        m_routes.setLocalSocket();
#endif
        // Accepting starts once the routes know where they are served. The workers come last,
        // because an io_context runs its handlers only in threads that run it.
        m_server.start();
        m_workers = startWorkers(m_io, workers, log());
    }

    ~Listener()
    {
        // First no more callers are taken, then the context is stopped so that the workers return,
        // and then they are joined. A std::thread destroyed without a join ends the program, and
        // the members the workers use must outlast them.
        m_server.close();
        m_io.stop();
        for (auto& worker : m_workers) {
            worker.join();
        }
    }

    Endpoint endpoint() const
    {
        return m_server.endpoint();
    }

    std::vector<std::string> faults() const
    {
        // Worker threads may be adding texts at this moment, so the list is copied under the lock
        // and the caller gets a snapshot.
        const std::lock_guard lock(m_faults->mutex);
        return m_faults->texts;
    }

private:
    struct Faults {
        std::mutex mutex;
        std::vector<std::string> texts;
    };

    HttpServer::FaultLog log() const
    {
        // The function holds the shared pointer and not this, so its copies in the server and the
        // workers keep the list alive for as long as they need it.
        return [faults = m_faults](const std::string& text) {
            const std::lock_guard lock(faults->mutex);
            faults->texts.push_back(text);
        };
    }

    // log() reads this member while the constructor's initializers build m_server, so it has to be
    // declared before the server.
    std::shared_ptr<Faults> m_faults = std::make_shared<Faults>();
#ifndef _WIN32
    SocketFolder m_place;
#endif
    // The routes and the server come after the context in the declarations, so the server is
    // destroyed while the context it was built on still exists.
    boost::asio::io_context m_io;
    RouteDispatcher m_routes;
    HttpServer m_server;
    std::vector<std::thread> m_workers;
};

HttpServer::Limits shortDeadlines()
{
    HttpServer::Limits limits;
    // Both deadlines are short because the cases below stall once within the header and once
    // within the body, and each wait is then over quickly.
    limits.headerTimeout = std::chrono::milliseconds(100);
    limits.bodyTimeout = std::chrono::milliseconds(100);
    return limits;
}

TEST(HttpServerFaults, ARequestThatFailsInsideIsAnswered500AndServingGoesOn)
{
    FailingCore core;
    Listener listener(core, {});
    const Endpoint at = listener.endpoint();
    struct Case {
        std::string request;
        std::string logged;
    };
    const Case cases[] = {
        {requestText("POST", "/start", at, "Content-Type: application/json\r\n", startBody("/x", "1")),
            "Internal error answering a POST request: core control failed"},
        {requestText("POST", "/stop", at), "Internal error answering a POST request: unknown exception"},
    };
    for (const auto& c : cases) {
        const Reply reply = RawHttpClient(at).send(c.request);
        EXPECT_EQ(reply.status, 500) << c.logged;
        EXPECT_EQ(reply.body, "Internal Server Error");
        // Read as soon as the reply is in, with no waiting, so the server must log the fault
        // before it sends the 500.
        EXPECT_EQ(listener.faults().back(), c.logged);
        // A new connection is used, so this checks that the listener still accepts and answers,
        // not just that the failed session lived on.
        EXPECT_EQ(RawHttpClient(at).send(requestText("GET", "/ping", at)).body, "token-1");
    }
}

TEST(HttpServerLimits, ASessionThatDoesNotSendItsRequestInTimeIsClosed)
{
    FailingCore core;
    Listener listener(core, shortDeadlines());
    const Endpoint at = listener.endpoint();
    const std::string host = "Host: " + hostOf(at) + "\r\n";
    struct Case {
        const char* name;
        std::string sent;
        bool answeredFirst;
    };
    // In the half body 40 bytes are announced and only the four of {"pa are sent, so the server is
    // left waiting for 36 more.
    const Case cases[] = {
        {"nothing sent", "", false},
        {"half a header", "GET /ping HTTP/1.1\r\n" + host + "Acc", false},
        {"half a body",
            "POST /start HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"pa",
            false},
        {"idle after an answered request", requestText("GET", "/ping", at), true},
    };
    for (const auto& c : cases) {
        RawHttpClient client(at);
        client.write(c.sent);
        if (c.answeredFirst) {
            // The first answer must be read here, so that the check below sees only what follows
            // it: the end of the connection.
            EXPECT_EQ(client.receive().status, 200) << c.name;
        }
        EXPECT_TRUE(client.endsWithoutAnswer()) << c.name;
    }
}

// A GET /ping whose request line and header fields come to `size` bytes, in fields of a few
// bytes each, or in one long field.
std::string pingWithHeaderOf(const Endpoint& at, std::size_t size, bool shortFields)
{
    std::string text = "GET /ping HTTP/1.1\r\nHost: " + hostOf(at) + "\r\n";
    const std::string end = "\r\n";
    const std::string shortField = "A: 1234567\r\n";
    // A short field is 12 bytes. The 16 bytes kept back leave room for the last field, so once a
    // short field has been added, 16 to 27 bytes remain for it.
    while (shortFields && text.size() + shortField.size() + 16 + end.size() <= size) {
        text += shortField;
    }
    // One field takes up the rest: name, ": ", value, CRLF.
    const std::size_t rest = size - text.size() - end.size();
    // The 5 are "B: " and the CRLF: a rest of 16 gives 11 letters and a field of exactly 16 bytes.
    // The size asked for must leave at least 5 bytes after the opening lines and the closing CRLF,
    // or the unsigned subtraction wraps round.
    text += "B: " + std::string(rest - 5, 'v') + "\r\n";
    return text + end;
}

TEST(HttpServerLimits, AHeaderPastItsLimitIsRefusedAndOneJustUnderIsServed)
{
    FailingCore core;
    Listener listener(core, {});
    const Endpoint at = listener.endpoint();
    struct Case {
        const char* name;
        std::size_t size;
        bool shortFields;
        int status;
    };
    // The total is reached once by many small fields and once by a single long one, 64 bytes to
    // either side of the limit. In the far case the client sends 64 times the limit and must still
    // receive its 431.
    const Case cases[] = {
        {"many short fields, just under", HttpServer::kHeaderLimit - 64, true, 200},
        {"many short fields, past the limit", HttpServer::kHeaderLimit + 64, true, 431},
        {"many short fields, far past the limit", 64 * HttpServer::kHeaderLimit, true, 431},
        {"one long field, just under", HttpServer::kHeaderLimit - 64, false, 200},
        {"one long field, past the limit", HttpServer::kHeaderLimit + 64, false, 431},
    };
    for (const auto& c : cases) {
        const std::string request = pingWithHeaderOf(at, c.size, c.shortFields);
        // Checks the builder first: a request of the wrong size would make the expected status
        // meaningless.
        ASSERT_EQ(request.size(), c.size) << c.name;
        RawHttpClient client(at);
        const Reply reply = client.send(request);
        EXPECT_EQ(reply.status, c.status) << c.name;
        if (c.status == 431) {
            // After refusing a header the server cannot tell where a next request would begin, so
            // the connection has to end with the 431.
            EXPECT_TRUE(client.endsWithoutAnswer()) << c.name;
        }
    }
}

#ifndef _WIN32

// Connections to the listener's socket file waiting in its backlog, not yet accepted, as the
// kernel's socket diagnostics tell them.
std::size_t acceptQueueLength(const Endpoint& listener)
{
    // The kernel's answer names a socket by the inode of its file, not by its path, so the inode
    // is looked up first. If stat, socket or send fails the result is 0, the same as for an empty
    // queue.
    struct stat file { };
    if (::stat(listener.path().c_str(), &file) != 0) {
        return 0;
    }
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        return 0;
    }
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // NLM_F_DUMP asks for every socket that matches, so the answer is a series of messages from
    // which the right one is picked below.
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_UNIX;
    // The field is a bit mask in which bit n stands for state number n.
    message.request.udiag_states = 1U << 10;  // listening
    // Two attributes are asked for: the inode, to recognise the socket, and the queue lengths.
    message.request.udiag_show = UDIAG_SHOW_VFS | UDIAG_SHOW_RQLEN;
    std::size_t found = 0;
    if (::send(fd, &message, sizeof message, 0) == static_cast<ssize_t>(sizeof message)) {
        constexpr std::size_t kAlign = 4;
        const auto align = [](std::size_t n) {
            // Netlink pads messages and attributes to multiples of 4 bytes. This rounds up to the
            // next one: 13 becomes 16, and 16 stays 16.
            return (n + kAlign - 1) & ~(kAlign - 1);
        };
        alignas(nlmsghdr) char reply[32768];
        bool done = false;
        while (!done) {
            // One read can bring several messages, and the list may go on over several reads, so
            // the outer loop runs until the end mark, an error or an empty read.
            const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
            if (n <= 0) {
                break;
            }
            for (std::size_t at = 0; at + sizeof(nlmsghdr) <= static_cast<std::size_t>(n);) {
                nlmsghdr header{};
                // The bytes are copied into a real header instead of being read through a cast
                // pointer, which keeps clear of alignment and aliasing rules; the structures below
                // are read in the same way.
                std::memcpy(&header, reply + at, sizeof header);
                // A length of 0 must end the walk as well, because the position would then stay
                // where it is and the loop would not finish.
                if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR || header.nlmsg_len == 0) {
                    done = true;
                    break;
                }
                std::optional<std::uint32_t> inode;
                std::optional<std::uint32_t> queued;
                // The attributes follow the netlink header and the fixed part, 16 bytes each, so
                // the first one starts 32 bytes into the message.
                std::size_t attribute = at + align(sizeof(nlmsghdr)) + align(sizeof(unix_diag_msg));
                while (attribute + sizeof(nlattr) <= at + header.nlmsg_len) {
                    nlattr part{};
                    std::memcpy(&part, reply + attribute, sizeof part);
                    // nla_len includes the attribute's own 4-byte header. A smaller value is
                    // malformed, and 0 would keep the loop on the same spot.
                    if (part.nla_len < sizeof(nlattr)) {
                        break;
                    }
                    const char* data = reply + attribute + align(sizeof(nlattr));
                    if (part.nla_type == UNIX_DIAG_VFS) {
                        unix_diag_vfs vfs{};
                        std::memcpy(&vfs, data, sizeof vfs);
                        inode = vfs.udiag_vfs_ino;
                    } else if (part.nla_type == UNIX_DIAG_RQLEN) {
                        unix_diag_rqlen lengths{};
                        std::memcpy(&lengths, data, sizeof lengths);
                        // For a listening socket the receive queue counts the connections waiting
                        // to be accepted.
                        queued = lengths.udiag_rqueue;
                    }
                    // Either attribute read here is 4 bytes of header and 8 of data, so the step
                    // is 12 bytes.
                    attribute += align(part.nla_len);
                }
                // An empty optional does not equal any inode number, so a message without that
                // attribute is passed over, as is one without a queue length.
                if (inode == file.st_ino && queued) {
                    found = *queued;
                }
                at += align(header.nlmsg_len);
            }
        }
    }
    ::close(fd);
    return found;
}

TEST(HttpServerLimits, CallersBeyondTheCapWaitWhileEverySessionIsBeingAnswered)
{
    BlockingCore core;
    HttpServer::Limits limits;
    limits.maxSessions = 3;
    // One worker more than the sessions, for the listener.
    Listener listener(core, limits, 4);
    const Release release{core};
    const Endpoint at = listener.endpoint();
    std::vector<std::unique_ptr<RawHttpClient>> answered;
    for (int i = 0; i < 3; ++i) {
        answered.push_back(std::make_unique<RawHttpClient>(at));
        answered.back()->write(requestText("POST", "/stop", at));
    }
    // From here on three of the four workers are blocked inside a stop, and all three places are
    // taken by sessions being answered.
    ASSERT_TRUE(core.waitForStops(3));
    std::vector<std::unique_ptr<RawHttpClient>> waiting;
    for (int i = 0; i < 5; ++i) {
        // Connecting succeeds although the server accepts nobody: the kernel completes it as long
        // as the backlog has room.
        waiting.push_back(std::make_unique<RawHttpClient>(at));
    }
    EXPECT_TRUE(waitUntil([&] { return acceptQueueLength(at) == 5; })) << acceptQueueLength(at);
    // Once the answers are out, the sessions wait for their clients and make way.
    core.release();
    for (const auto& client : answered) {
        EXPECT_EQ(client->receive().status, 200);
    }
    EXPECT_TRUE(waitUntil([&] { return acceptQueueLength(at) == 0; })) << acceptQueueLength(at);
    // Five callers have been accepted for three places, so some of them have already had to go.
    // The newest is the one that must still be served.
    EXPECT_EQ(waiting.back()->send(requestText("GET", "/ping", at)).status, 200);
}

// Three places whose deadlines are far away, so only a newcomer ends a session; one just
// accepted keeps its place for `grace`.
HttpServer::Limits onlyNewcomersEnd(std::chrono::milliseconds grace)
{
    HttpServer::Limits limits;
    limits.maxSessions = 3;
    limits.headerTimeout = std::chrono::minutes(10);
    limits.bodyTimeout = std::chrono::minutes(10);
    limits.newSessionGrace = grace;
    return limits;
}

TEST(HttpServerLimits, ANewcomerTakesThePlaceOfTheOldestSessionWaitingForItsClient)
{
    // Only a newcomer can end the sessions here; silent callers are ended too, however new.
    BlockingCore core;
    Listener listener(core, onlyNewcomersEnd(std::chrono::milliseconds(0)), 4);
    const Release release{core};
    const Endpoint at = listener.endpoint();
    const std::string host = "Host: " + hostOf(at) + "\r\n";
    const std::string halfBody =
        "POST /start HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"pa";
    const std::string halfHeader = "GET /ping HTTP/1.1\r\n" + host + "Acc";
    struct Case {
        const char* name;
        std::string sent;
    };
    const Case cases[] = {
        {"idle", ""},
        {"trickling a header", halfHeader},
        {"trickling a body", halfBody},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<RawHttpClient>> holders;
        // Three holders fill the three places, so the ping that follows needs one of them to give
        // way.
        for (int i = 0; i < 3; ++i) {
            holders.push_back(std::make_unique<RawHttpClient>(at));
            holders.back()->write(c.sent);
            // Which one is oldest in what it sent depends on the server having read it: wait, so
            // the order is the order of sending and not of the worker threads' turns.
            EXPECT_TRUE(waitUntil([&] { return allRead(*holders.back()); })) << c.name;
        }
        EXPECT_EQ(RawHttpClient(at).send(requestText("GET", "/ping", at)).status, 200) << c.name;
        EXPECT_TRUE(holders.front()->endsWithoutAnswer()) << c.name;
    }
    // A session whose request is being answered keeps its place; the one waiting goes.
    RawHttpClient served(at);
    served.write(requestText("POST", "/stop", at));
    // The stop must really be under way before the other two places are filled; until then this
    // session could count as one waiting for its client.
    ASSERT_TRUE(core.waitForStops(1));
    std::vector<std::unique_ptr<RawHttpClient>> holders;
    for (int i = 0; i < 2; ++i) {
        holders.push_back(std::make_unique<RawHttpClient>(at));
        holders.back()->write(halfBody);
    }
    EXPECT_EQ(RawHttpClient(at).send(requestText("GET", "/ping", at)).status, 200);
    core.release();
    // This session is older than both holders, so its 200 shows that being answered counts for
    // more than age.
    EXPECT_EQ(served.receive().status, 200);
}

TEST(HttpServerLimits, AFreshCallerIsAnsweredWhileAFloodReconnectsAsFastAsItsSessionsEnd)
{
    // Only a newcomer can end the sessions here, and a session just accepted keeps its place
    // against newcomers until its request has been read.
    BlockingCore core;
    Listener listener(core, onlyNewcomersEnd(std::chrono::minutes(10)), 4);
    const Release release{core};
    const Endpoint at = listener.endpoint();
    const std::string host = "Host: " + hostOf(at) + "\r\n";
    struct Case {
        const char* name;
        std::string sent;
    };
    const Case cases[] = {
        {"trickling a header", "GET /ping HTTP/1.1\r\n" + host + "Acc"},
        {"trickling a body",
            "POST /start HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 40\r\n\r\n{\"pa"},
    };
    constexpr int kReconnects = 6;
    for (const Case& c : cases) {
        // The flood, oldest first: each of its connections sends the start of a request at once.
        std::vector<std::unique_ptr<RawHttpClient>> flood;
        // Adds one connection to the flood and waits until the server has read what it sent, so
        // the order in the list is the order of age on the server.
        const auto reconnect = [&] {
            flood.push_back(std::make_unique<RawHttpClient>(at));
            flood.back()->write(c.sent);
            EXPECT_TRUE(waitUntil([&] { return allRead(*flood.back()); })) << c.name;
        };
        for (int i = 0; i < 3; ++i) {
            reconnect();
        }
        // The application connects; its request has not been read when the flood reconnects
        // for each session it loses.
        RawHttpClient application(at);
        // The application is the fourth caller for three places, so flood[0], the oldest with part
        // of a request read, has to go.
        EXPECT_TRUE(flood[0]->endsWithoutAnswer()) << c.name;
        for (int i = 0; i < kReconnects; ++i) {
            reconnect();
            // The places now belong to flood[1], flood[2] and the application. Round 0 adds
            // flood[3] and ends flood[1], round 1 adds flood[4] and ends flood[2]. From round 2 on
            // the application is the oldest connection, yet flood[3] must go before it, and so on
            // up to flood[6].
            EXPECT_TRUE(flood[i + 1]->endsWithoutAnswer()) << c.name << " " << i;
        }
        EXPECT_EQ(application.send(requestText("GET", "/ping", at)).status, 200) << c.name;
    }
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir)) {
            // Skips "." and "..". The descriptor opened to read the folder is counted too, and the
            // result is 0 if the folder cannot be opened.
            count += entry->d_name[0] != '.';
        }
        closedir(dir);
    }
    return count;
}

TEST(HttpServerLimits, RunningOutOfDescriptorsPausesAcceptingUntilSessionsEnd)
{
    FailingCore core;
    HttpServer::Limits limits;
    limits.headerTimeout = std::chrono::seconds(2);
    // High enough that the descriptors run out long before the cap on sessions is reached.
    limits.maxSessions = 100000;
    limits.acceptBackoff = std::chrono::milliseconds(20);
    Listener listener(core, limits);
    const Endpoint at = listener.endpoint();
    // The application's call, its socket made before the descriptors run out.
    RawHttpClient application(at, false);

    struct RestoreLimit {
        rlimit saved{};
        // Runs on every way out, also when an ASSERT returns early, so that later tests in this
        // process do not inherit the low limit.
        ~RestoreLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
    } restore;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &restore.saved), 0);
    rlimit low = restore.saved;
    // The limit applies to the whole process, which holds both ends of each connection, so every
    // caller below costs at least two of the 60 spare descriptors.
    low.rlim_cur = openDescriptors() + 60;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // Callers that were answered and then stay idle hold some of the server's descriptors;
    // the others are gone too.
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<RawHttpClient>(at));
        ASSERT_EQ(idle.back()->send(requestText("GET", "/ping", at)).status, 200);
    }
    std::vector<int> taken;
    // dup fails once the limit is reached, so after this loop no descriptor is left for the server
    // to accept with.
    for (int fd = 0; (fd = dup(STDERR_FILENO)) >= 0;) {
        taken.push_back(fd);
    }

    // The socket exists already, so connecting takes no new descriptor on this side and the caller
    // waits in the backlog. The server can accept it only when idle sessions reach the two-second
    // deadline and give descriptors back.
    application.connect();
    // The copies in taken are still open here, so the answer cannot be owed to them being closed.
    EXPECT_EQ(application.send(requestText("GET", "/ping", at)).status, 200);
    for (const int fd : taken) {
        close(fd);
    }
    const std::vector<std::string> faults = listener.faults();
    // The whole list is searched, because accepting may fail more than once, or other faults be
    // noted, before a descriptor is free.
    EXPECT_NE(std::find(faults.begin(), faults.end(), "Accepting connections paused: Too many open files"),
        faults.end());
}

#endif

}  // namespace
}  // namespace veskar::service
