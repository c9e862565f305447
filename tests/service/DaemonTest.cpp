#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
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

// The Linux daemon built for tests, optionally under a lower limit of open descriptors.
class Daemon : public ChildProgram {
public:
    explicit Daemon(int descriptorLimit = 0)
        : ChildProgram(descriptorLimit > 0 ? std::vector<std::string>{"/bin/sh", "-c",
                                                 "ulimit -n " + std::to_string(descriptorLimit) + " && exec \"$0\"",
                                                 inOwnFolder(VESKAR_TEST_SERVICE_NAME)}
                                           : std::vector<std::string>{inOwnFolder(VESKAR_TEST_SERVICE_NAME)})
    { }

    /// Reads the ready line and gives the announced port (0 when none came).
    std::uint16_t waitForReadyLine()
    {
        unsigned port = 0;
        if (std::sscanf(readLine().c_str(), "listening on 127.0.0.1:%u", &port) == 1) {
            m_port = static_cast<std::uint16_t>(port);
        }
        return m_port;
    }

    Reply call(const std::string& method, const std::string& target, const std::string& headers = {},
        const std::string& body = {}) const
    {
        return RawHttpClient(m_port).send(requestText(method, target, m_port, headers, body));
    }

    Reply start(const std::string& body) const
    {
        return call("POST", "/start", "Content-Type: application/json\r\n", body);
    }

private:
    std::uint16_t m_port = 0;
};

TEST(HelperDaemon, SigtermStopsTheCoreItStartedAndExitsWithZero)
{
    Daemon daemon;
    ASSERT_NE(daemon.waitForReadyLine(), 0);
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
}

TEST(HelperDaemon, ABodyItCannotReadIsRefusedAndTheServiceGoesOn)
{
    Daemon daemon;
    ASSERT_NE(daemon.waitForReadyLine(), 0);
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
    const std::uint16_t port = daemon.waitForReadyLine();
    ASSERT_NE(port, 0);
    ChildProgram idle({"/bin/bash", "-c",
        "for i in $(seq 200); do exec {fd}<>/dev/tcp/127.0.0.1/" + std::to_string(port) +
            " || exit 1; done; echo opened; read -r _"});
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
            parent == getpid()) {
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
    // Cores that outlive the daemon come to this process, where they can be counted.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    Daemon daemon;
    const std::uint16_t port = daemon.waitForReadyLine();
    ASSERT_NE(port, 0);
    const std::string start =
        requestText("POST", "/start", port, "Content-Type: application/json\r\n", startBody(testCorePath(), "4242"));
    std::atomic<bool> done{false};
    std::atomic<int> started{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] {
            while (!done) {
                try {
                    RawHttpClient client(port);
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
    const std::vector<pid_t> left = childrenOfThisProcess();
    EXPECT_TRUE(left.empty()) << left.size() << " cores left running";
    for (const pid_t pid : left) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace
}  // namespace veskar::service
