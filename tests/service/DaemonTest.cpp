#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veskar::service {
namespace {

using namespace veskar::service::test;

// A program run as its own process, with pipes to its standard input and output.
class ChildProgram {
public:
    explicit ChildProgram(const std::vector<std::string>& arguments)
    {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        m_stdout = fdopen(out[0], "r");
    }

    ~ChildProgram()
    {
        closeInput();
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout) {
            fclose(m_stdout);
        }
    }

    pid_t pid() const { return m_pid; }

    /// The next line of its output, without the line feed; empty at the end.
    std::string readLine()
    {
        char line[256];
        if (!m_stdout || !fgets(line, sizeof line, m_stdout)) {
            return {};
        }
        std::string text = line;
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }

    void closeInput()
    {
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
    }

    /// Sends the signal and gives the exit status.
    int stopWith(int signal)
    {
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    FILE* m_stdout = nullptr;
};

// The arguments that run the daemon built for tests on the socket file, optionally under a
// lower limit of open descriptors.
std::vector<std::string> daemonCommand(const std::string& socketPath, int descriptorLimit,
    std::vector<std::string> arguments)
{
    std::vector<std::string> command{inOwnFolder(VESKAR_TEST_SERVICE_NAME), "--socket=" + socketPath};
    if (descriptorLimit > 0) {
        command.insert(command.begin(),
            {"/bin/sh", "-c", "ulimit -n " + std::to_string(descriptorLimit) + " && exec \"$0\" \"$@\""});
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// The Linux daemon built for tests, listening in a folder of its own.
class Daemon : private SocketFolder, public ChildProgram {
public:
    explicit Daemon(int descriptorLimit = 0, std::vector<std::string> arguments = {})
        : ChildProgram(daemonCommand(SocketFolder::path(), descriptorLimit, std::move(arguments)))
    { }

    using SocketFolder::folder;

    /// Reads the ready line; whether it named the socket file.
    bool waitForReadyLine()
    {
        m_ready = readLine() == "listening on " + SocketFolder::path();
        return m_ready;
    }

    std::string socketPath() const { return SocketFolder::path(); }
    Endpoint endpoint() const { return Endpoint(SocketFolder::path()); }

    Reply call(const std::string& method, const std::string& target, const std::string& headers = {},
        const std::string& body = {}) const
    {
        return RawHttpClient(endpoint()).send(requestText(method, target, endpoint(), headers, body));
    }

    Reply start(const std::string& body) const
    {
        return call("POST", "/start", "Content-Type: application/json\r\n", body);
    }

private:
    bool m_ready = false;
};

TEST(HelperDaemon, SigtermStopsTheCoreItStartedAndExitsWithZero)
{
    Daemon daemon;
    ASSERT_TRUE(daemon.waitForReadyLine());
    EXPECT_EQ(daemon.call("GET", "/ping").body, VESKAR_TEST_CORE_SHA256);
    ASSERT_EQ(daemon.start(startBody(testCorePath(), "4242")).body, "");
    ASSERT_TRUE(waitUntil([&] { return daemon.call("GET", "/logs").body.find("waiting\n") != std::string::npos; }));
    const long corePid = reportedPids(daemon.call("GET", "/logs").body).at(0);
    EXPECT_TRUE(processRuns(corePid));

    const int status = daemon.stopWith(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The core was a child of the daemon: ended and reaped before the daemon exited.
    EXPECT_FALSE(processRuns(corePid));
    // The socket file went with it.
    EXPECT_NE(access(daemon.socketPath().c_str(), F_OK), 0);
}

// Whether the process runs: neither gone nor a zombie waiting for whoever took it over.
bool processLives(long pid)
{
    const std::string state = statusField(pid, "State");
    return !state.empty() && state.front() != 'Z';
}

// A daemon killed outright takes its core along, so that a daemon started again finds no core
// of the one before still holding the capabilities it was given.
TEST(HelperDaemon, ACoreDoesNotOutliveADaemonKilledOutright)
{
    Daemon daemon;
    ASSERT_TRUE(daemon.waitForReadyLine());
    ASSERT_EQ(daemon.start(startBody(testCorePath(), "4242")).body, "");
    ASSERT_TRUE(waitUntil([&] { return daemon.call("GET", "/logs").body.find("waiting\n") != std::string::npos; }));
    const long corePid = reportedPids(daemon.call("GET", "/logs").body).at(0);
    ASSERT_TRUE(processLives(corePid));

    const int status = daemon.stopWith(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const bool gone = waitUntil([&] { return !processLives(corePid); });
    EXPECT_TRUE(gone);
    if (!gone) {
        kill(static_cast<pid_t>(corePid), SIGKILL);
    }
}

TEST(HelperDaemon, ABodyItCannotReadIsRefusedAndTheServiceGoesOn)
{
    Daemon daemon;
    ASSERT_TRUE(daemon.waitForReadyLine());
    for (const std::string body :
        {R"({"path":1e999,"arg":"1"})", R"(["/x",1e400])", R"({"path":"/p","arg":"1","n":-1e309})"}) {
        const Reply refused = daemon.start(body);
        EXPECT_EQ(refused.status, 400) << body;
        EXPECT_EQ(refused.body.rfind("Request body deserialize error: number overflow parsing", 0), 0u) << refused.body;
        EXPECT_EQ(daemon.call("GET", "/ping").body, VESKAR_TEST_CORE_SHA256);
    }
}

TEST(HelperDaemon, IdleConnectionsOfAnotherProgramDoNotShutOutTheApplication)
{
    // 200 connections that never send a byte, from a program the caller check refuses, against
    // a daemon that may open 128 descriptors.
    Daemon daemon(128);
    ASSERT_TRUE(daemon.waitForReadyLine());
    ChildProgram idle({"/usr/bin/perl", "-MIO::Socket::UNIX", "-e",
        "my @held; for (1 .. 200) { push @held, IO::Socket::UNIX->new(Type => SOCK_STREAM(), Peer => $ARGV[0]) "
        "or exit 1 } $| = 1; print \"opened\\n\"; <STDIN>;",
        daemon.socketPath()});
    ASSERT_EQ(idle.readLine(), "opened");
    const Reply ping = daemon.call("GET", "/ping");
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body, VESKAR_TEST_CORE_SHA256);
}

// Processes whose parent is this one.
std::vector<pid_t> childrenOfThisProcess()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = proc ? readdir(proc) : nullptr) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string text;
        try {
            std::ifstream stat("/proc/" + name + "/stat");
            text.assign(std::istreambuf_iterator<char>(stat), {});
        } catch (const std::exception&) {
            // The process ended between listing and reading: it is no child left behind.
            continue;
        }
        const std::size_t close = text.rfind(')');
        char state = 0;
        long parent = 0;
        if (close != std::string::npos && std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 &&
            parent == getpid() && state != 'Z') {
            // A child that has ended and waits to be reaped (an orphan of another case, taken in
            // by this process as the reaper) runs no more.
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    if (proc) {
        closedir(proc);
    }
    return children;
}

TEST(HelperDaemon, AStartArrivingDuringTheStopLeavesNoCoreBehind)
{
    // Cores that outlive the daemon come to this process, where they can be counted. What was
    // here before (another case's process, in a run that repeats the cases) is not counted.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::vector<pid_t> before = childrenOfThisProcess();
    Daemon daemon;
    ASSERT_TRUE(daemon.waitForReadyLine());
    const Endpoint at = daemon.endpoint();
    const std::string start =
        requestText("POST", "/start", at, "Content-Type: application/json\r\n", startBody(testCorePath(), "4242"));
    std::atomic<bool> done{false};
    std::atomic<int> started{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] {
            while (!done) {
                try {
                    RawHttpClient client(at);
                    while (!done) {
                        started += client.send(start).body.empty();
                    }
                } catch (const boost::system::system_error&) {
                    // The daemon has gone; try again until the test says done.
                }
            }
        });
    }
    EXPECT_TRUE(waitUntil([&] { return started >= 8; }));
    const int status = daemon.stopWith(SIGTERM);
    done = true;
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<pid_t> left = childrenOfThisProcess();
    std::erase_if(left, [&](pid_t pid) { return std::find(before.begin(), before.end(), pid) != before.end(); });
    EXPECT_TRUE(left.empty()) << left.size() << " cores left running";
    for (const pid_t pid : left) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

TEST(HelperDaemon, TheUsersItIsToldOfMayConnectAndNoOneElse)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "taking another user needs root";
    }
    Daemon daemon(0, {"--allow-user=nobody"});
    if (!daemon.waitForReadyLine()) {
        GTEST_SKIP() << "the socket's file system keeps no access lists";
    }
    ASSERT_EQ(chmod(daemon.folder().c_str(), 0755), 0);
    const std::string ping = requestText("GET", "/ping", daemon.endpoint());
    // The user it runs as (root) was not named.
    RawHttpClient own(daemon.endpoint());
    EXPECT_THROW(own.send(ping), boost::system::system_error);
    // nobody, by the socket file's access list and the daemon's own check: this test program
    // lies beside the daemon and is the client it was built to answer.
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(100);
        }
        try {
            _exit(RawHttpClient(daemon.endpoint()).send(ping).body == VESKAR_TEST_CORE_SHA256 ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(HelperDaemon, ASocketItCannotTakeEndsItWithAMessage)
{
    SocketFolder place;
    std::ofstream(place.path()) << "keep";
    ChildProgram daemon(
        {"/bin/sh", "-c", "\"$0\" \"$1\" 2>&1", inOwnFolder(VESKAR_TEST_SERVICE_NAME), "--socket=" + place.path()});
    EXPECT_EQ(daemon.readLine(),
        "error listening on " + place.path() + ": something other than a socket is there; it is left as it is");
    EXPECT_EQ(std::ifstream(place.path()).get(), 'k');
}

}  // namespace
}  // namespace veskar::service
