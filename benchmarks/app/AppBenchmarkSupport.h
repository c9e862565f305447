#pragma once

// What the application benchmarks share: a loopback-only network, a private X screen, a
// throw-away home folder and child processes that are stopped with everything they started.

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

extern char** environ;

namespace veskar::appbench {

using Environment = std::vector<std::string>;

/// Moves this process into a network namespace of its own whose only device, loopback, is up;
/// every process it starts from now on inherits it. Call before any thread is started. An
/// empty text on success, else why not.
inline std::string enterLoopbackOnlyNetwork()
{
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("cannot enter a network namespace of its own (") + std::strerror(errno) +
            "); run it as root";
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return "no socket in the new network namespace";
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up ? std::string() : "cannot bring the loopback device up";
}

/// A child process in a process group of its own, so that stopping it also stops what it
/// started (the application's core).
class Child {
public:
    /// `input`, `output` and `errors`, when not -1, become the child's standard input, output
    /// and error.
    static Child start(const std::vector<std::string>& argv, const Environment& env, int input = -1, int output = -1,
        int errors = -1)
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> vars;
        for (const std::string& v : env)
            vars.push_back(const_cast<char*>(v.c_str()));
        vars.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0) {
            posix_spawn_file_actions_adddup2(&actions, input, 0);
        }
        if (output >= 0) {
            posix_spawn_file_actions_adddup2(&actions, output, 1);
        }
        if (errors >= 0) {
            posix_spawn_file_actions_adddup2(&actions, errors, 2);
        }
        Child child;
        if (posix_spawnp(&child.m_pid, args[0], &actions, &attributes, args.data(), vars.data()) != 0) {
            child.m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return child;
    }

    Child() = default;
    Child(Child&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    Child& operator=(Child&& other) noexcept
    {
        if (this != &other) {
            stop();
            m_pid = other.m_pid;
            other.m_pid = -1;
        }
        return *this;
    }
    ~Child() { stop(); }

    pid_t pid() const { return m_pid; }

    bool running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    /// Asks the group to end, and ends it after 5 s.
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(-m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(-m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // What the child started and left behind in its group.
        kill(-m_pid, SIGKILL);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

/// A throw-away home folder: the application's data, configuration and cache go there.
class Home {
public:
    Home()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "veskar-bench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        // Qt wants its run-time folder private.
        std::filesystem::create_directory(m_path + "/run");
        std::filesystem::permissions(m_path + "/run", std::filesystem::perms::owner_all);
    }
    ~Home()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// A private Xvfb screen; the server picks a free display number. It does not reset when its
/// last client goes, so the next program can connect at once.
class Screen {
public:
    static std::unique_ptr<Screen> start(std::string& failure)
    {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            failure = "no pipe for Xvfb";
            return nullptr;
        }
        auto screen = std::unique_ptr<Screen>(new Screen);
        const std::string fd = std::to_string(pipe[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* path = "/usr/bin/Xvfb";
        std::vector<std::string> argv = {path, "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
            "-noreset"};
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        const int spawned = posix_spawn(&screen->m_pid, path, &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe[1]);
        if (spawned != 0) {
            close(pipe[0]);
            failure = "cannot start Xvfb";
            return nullptr;
        }
        std::string number;
        char c = 0;
        while (read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipe[0]);
        if (number.empty()) {
            failure = "Xvfb did not report its display";
            return nullptr;
        }
        screen->m_name = ":" + number;
        return screen;
    }

    ~Screen()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

    const std::string& name() const { return m_name; }

    /// The environment of a program on this screen: this process's own, without a session bus
    /// (no desktop services of the machine), and with `home` as its home folder when given.
    Environment environment(const Home* home) const
    {
        Environment env;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            const std::string key = var.substr(0, var.find('='));
            if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || key == "QT_QPA_PLATFORM" ||
                key == "DBUS_SESSION_BUS_ADDRESS" || (home && (key == "HOME" || key.rfind("XDG_", 0) == 0)))
                continue;
            env.push_back(var);
        }
        env.push_back("DISPLAY=" + m_name);
        env.push_back("QT_QPA_PLATFORM=xcb");
        if (home) {
            env.push_back("HOME=" + home->path());
            env.push_back("XDG_CONFIG_HOME=" + home->path() + "/.config");
            env.push_back("XDG_DATA_HOME=" + home->path() + "/.local/share");
            env.push_back("XDG_CACHE_HOME=" + home->path() + "/.cache");
            env.push_back("XDG_RUNTIME_DIR=" + home->path() + "/run");
        }
        return env;
    }

private:
    Screen() = default;
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace veskar::appbench
