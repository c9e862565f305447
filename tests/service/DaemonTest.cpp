#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veskar {
namespace {

using namespace veskar::test;

// The Linux daemon built for tests, run as its own process.
class Daemon {
public:
    Daemon()
    {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string path = inOwnFolder(VESKAR_TEST_SERVICE_NAME);
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_stdout = fdopen(out[0], "r");
    }

    ~Daemon()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout) {
            fclose(m_stdout);
        }
    }

    /// Reads the ready line and gives the announced port (0 when none came).
    std::uint16_t waitForReadyLine()
    {
        char line[256];
        unsigned port = 0;
        if (m_stdout && fgets(line, sizeof line, m_stdout)
            && std::sscanf(line, "listening on 127.0.0.1:%u", &port) == 1) {
            return static_cast<std::uint16_t>(port);
        }
        return 0;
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
    FILE* m_stdout = nullptr;
};

TEST(HelperDaemon, SigtermStopsTheCoreItStartedAndExitsWithZero)
{
    Daemon daemon;
    const std::uint16_t port = daemon.waitForReadyLine();
    ASSERT_NE(port, 0);
    const auto call = [port](const std::string& method, const std::string& target,
                          const std::string& headers = {}, const std::string& body = {}) {
        return RawHttpClient(port).send(requestText(method, target, port, headers, body));
    };
    EXPECT_EQ(call("GET", "/ping").body, VESKAR_TEST_CORE_SHA256);
    const Reply started = call(
        "POST", "/start", "Content-Type: application/json\r\n", startBody(testCorePath(), "4242"));
    ASSERT_EQ(started.body, "");
    ASSERT_TRUE(waitUntil(
        [&] { return call("GET", "/logs").body.find("waiting\n") != std::string::npos; }));
    const long corePid = reportedPids(call("GET", "/logs").body).at(0);
    EXPECT_TRUE(processRuns(corePid));

    const int status = daemon.stopWith(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The core was a child of the daemon: ended and reaped before the daemon exited.
    EXPECT_FALSE(processRuns(corePid));
}

}  // namespace
}  // namespace veskar
