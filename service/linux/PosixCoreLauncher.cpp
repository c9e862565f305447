#include "service/linux/PosixCoreLauncher.h"

#include "service/hub/StderrLineSplitter.h"

#include <openssl/evp.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace veskar::service {

namespace {

class PosixImage : public CoreLauncher::Image {
public:
    explicit PosixImage(int fd) : m_fd(fd) { }
    ~PosixImage() override { ::close(m_fd); }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A started core, reaped by whichever comes first: its own exit (a watcher thread waits for
// it) or terminateAndWait. The process id stays taken until the reap under the lock, so a
// kill never reaches another process that was given the same id.
class PosixChild : public CoreLauncher::Child {
public:
    explicit PosixChild(pid_t pid) : m_state(std::make_shared<State>(pid)) { }

    // Reaps the core as soon as it exits by itself, so it does not linger as a zombie.
    void watch()
    {
        std::thread([state = m_state] {
            siginfo_t info{};
            while (::waitid(P_PID, static_cast<id_t>(state->pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
            }
            state->reap(false);
        }).detach();
    }

    void terminateAndWait() override { m_state->reap(true); }

    bool running() const override
    {
        const std::lock_guard lock(m_state->mutex);
        return !m_state->reaped;
    }

private:
    struct State {
        explicit State(pid_t id) : pid(id) { }

        void reap(bool kill)
        {
            const std::lock_guard lock(mutex);
            if (reaped) {
                return;
            }
            if (kill) {
                ::kill(pid, SIGKILL);
            }
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
        }

        const pid_t pid;
        std::mutex mutex;
        bool reaped = false;
    };

    std::shared_ptr<State> m_state;
};

void closeRange(int from, int to)
{
    if (from <= to) {
        ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(to), 0);
    }
}

// What a core started for a caller needs beyond that user's own rights: a TUN device and
// ports below 1024.
constexpr std::uint32_t kCoreCapabilities = (1U << CAP_NET_BIND_SERVICE) | (1U << CAP_NET_ADMIN) | (1U << CAP_NET_RAW);
constexpr int kCoreCapabilityList[] = {CAP_NET_BIND_SERVICE, CAP_NET_ADMIN, CAP_NET_RAW};

// The user a core runs as when the service runs as root and the caller is another user: the
// caller's uid, the gid it connected with and that user's groups. Made before the fork, since
// the lookups are not safe in the forked child.
struct CoreIdentity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// A user's name and home folder from the user database.
struct UserEntry {
    std::string name;
    std::string home;
};

std::optional<UserEntry> userEntry(uid_t uid)
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return UserEntry{found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
}

std::optional<CoreIdentity> identityFor(const RequestCaller& caller, std::string& error)
{
    if (caller.user.empty() || ::geteuid() != 0) {
        return std::nullopt;
    }
    if (caller.user.size() > 10 || caller.user.find_first_not_of("0123456789") != std::string::npos) {
        error = "the caller's user is not a uid (" + caller.user + ")";
        return std::nullopt;
    }
    const unsigned long number = std::stoul(caller.user);
    if (number == 0 || number > 0xFFFFFFFEUL) {
        return std::nullopt;
    }
    CoreIdentity identity;
    identity.uid = static_cast<uid_t>(number);
    identity.gid = static_cast<gid_t>(caller.group);
    if (const std::optional<UserEntry> user = userEntry(identity.uid); user && !user->name.empty()) {
        int count = 64;
        identity.groups.resize(static_cast<std::size_t>(count));
        while (::getgrouplist(user->name.c_str(), identity.gid, identity.groups.data(), &count) < 0) {
            identity.groups.resize(static_cast<std::size_t>(count));
        }
        identity.groups.resize(static_cast<std::size_t>(count));
    } else {
        // A uid without an entry in the user database has no groups but its own.
        identity.groups = {identity.gid};
    }
    return identity;
}

// Where a core starts and what it is told: the folder and environment of the user it runs as,
// nothing of the service's (whose folder may lie in a tree that user may not enter, and whose
// variables are root's). Made before the fork.
class CoreSurroundings {
public:
    explicit CoreSurroundings(uid_t uid)
    {
        const std::optional<UserEntry> user = userEntry(uid);
        // Only an absolute home is tried; the core starts in "/" when the user may not enter it.
        m_home = user && !user->home.empty() && user->home.front() == '/' ? user->home : "/";
        m_variables.push_back("HOME=" + m_home);
        m_variables.push_back("LANG=C.UTF-8");
        if (user && !user->name.empty()) {
            m_variables.push_back("LOGNAME=" + user->name);
        }
        m_variables.push_back("PATH=/usr/sbin:/usr/bin:/sbin:/bin");
        if (user && !user->name.empty()) {
            m_variables.push_back("USER=" + user->name);
        }
        for (std::string& variable : m_variables) {
            m_environment.push_back(variable.data());
        }
        m_environment.push_back(nullptr);
    }
    CoreSurroundings(const CoreSurroundings&) = delete;
    CoreSurroundings& operator=(const CoreSurroundings&) = delete;

    const char* home() const { return m_home.c_str(); }
    char* const* environment() const { return m_environment.data(); }

private:
    std::string m_home;
    std::vector<std::string> m_variables;
    std::vector<char*> m_environment;
};

// In the forked child: becomes the caller, keeping only the core's capabilities, ambient so
// that they survive the exec, and with no way to gain more (no set-user-id or file
// capabilities). Raw system calls: the C library's wrappers would try to reach threads this
// child does not have.
bool becomeCaller(const CoreIdentity& identity)
{
    if (::prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_setgroups, identity.groups.size(), identity.groups.data()) != 0 ||
        ::syscall(SYS_setresgid, identity.gid, identity.gid, identity.gid) != 0 ||
        ::syscall(SYS_setresuid, identity.uid, identity.uid, identity.uid) != 0) {
        return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    data[0].effective = kCoreCapabilities;
    data[0].permitted = kCoreCapabilities;
    data[0].inheritable = kCoreCapabilities;
    if (::syscall(SYS_capset, &header, data) != 0) {
        return false;
    }
    for (const int capability : kCoreCapabilityList) {
        if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, capability, 0, 0) != 0) {
            return false;
        }
    }
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

// In the forked child: the descriptor moved above the standard ones (a service started with one
// of them closed may have been given it), so that setting those up does not close it.
int aboveStandard(int fd)
{
    return fd > STDERR_FILENO ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

// What the forked child needs, all made before the fork.
struct ExecPlan {
    int exeFd;
    int stderrFd;
    int reportFd;
    const char* path;
    const char* arg;
    const CoreIdentity* identity;
    const CoreSurroundings* surroundings;
    pid_t parent;
};

// In the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execCore(ExecPlan plan)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    plan.reportFd = aboveStandard(plan.reportFd);
    plan.exeFd = aboveStandard(plan.exeFd);
    plan.stderrFd = aboveStandard(plan.stderrFd);
    // The core goes with the service: a service ended outright (SIGKILL) must not leave a core
    // holding the capabilities behind it. Set after the change of user, which clears it; a
    // service that ended before it was set has no core to wait for.
    const bool prepared = plan.reportFd >= 0 && plan.exeFd >= 0 && plan.stderrFd >= 0 &&
        (!plan.identity || becomeCaller(*plan.identity)) && ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) == 0;
    if (prepared && ::getppid() != plan.parent) {
        ::_exit(127);
    }
    int null = -1;
    if (prepared && (null = ::open("/dev/null", O_RDWR | O_CLOEXEC)) >= 0 && ::dup2(null, STDIN_FILENO) >= 0 &&
        ::dup2(null, STDOUT_FILENO) >= 0 && ::dup2(plan.stderrFd, STDERR_FILENO) >= 0 &&
        // Entered with the core's own rights: a folder its user may not enter is not its.
        (::chdir(plan.surroundings->home()) == 0 || ::chdir("/") == 0)) {
        // Everything else the service holds open (listener, connections, other pipes) stays
        // with the service; the two kept descriptors close on exec.
        const int low = std::min(plan.exeFd, plan.reportFd);
        const int high = std::max(plan.exeFd, plan.reportFd);
        closeRange(3, low - 1);
        closeRange(low + 1, high - 1);
        closeRange(high + 1, 0x7fffffff);
        char* const argv[] = {const_cast<char*>(plan.path), const_cast<char*>(plan.arg), nullptr};
        ::fexecve(plan.exeFd, argv, plan.surroundings->environment());
    }
    const int code = errno;
    [[maybe_unused]] const auto written = ::write(plan.reportFd, &code, sizeof code);
    ::_exit(127);
}

// A sealed in-memory copy of the open file, which is then hashed and started: a write to the
// file after the copy (even in place, through the same inode) changes neither.
int sealedCopy(int source, const std::string& path, std::string& error)
{
    const std::string name = path.substr(path.find_last_of('/') + 1).substr(0, 200);
    int copy = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    if (copy < 0 && errno == EINVAL) {
        // Kernels that predate the flag make every such copy executable.
        copy = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    }
    if (copy < 0) {
        error = describeErrno(errno);
        return -1;
    }
    for (;;) {
        const ssize_t n = ::sendfile(copy, source, nullptr, 1 << 20);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = describeErrno(errno);
            ::close(copy);
            return -1;
        }
        if (n == 0) {
            break;
        }
    }
    if (::fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        error = describeErrno(errno);
        ::close(copy);
        return -1;
    }
    return copy;
}

void readLines(int fd, const CoreLauncher::LineSink& sink)
{
    forwardStderrLines(
        [fd](char* buffer, std::size_t size) -> std::size_t {
            for (;;) {
                const ssize_t n = ::read(fd, buffer, size);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                return n > 0 ? static_cast<std::size_t>(n) : 0;
            }
        },
        sink);
    ::close(fd);
}

}  // namespace

std::unique_ptr<CoreLauncher> makeCoreLauncher()
{
    return std::make_unique<PosixCoreLauncher>();
}

std::string describeErrno(int code)
{
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

std::unique_ptr<CoreLauncher::Image> PosixCoreLauncher::open(const std::string& path, std::string& error)
{
    if (path.find('\0') != std::string::npos) {
        error = "path contains a NUL character";
        return nullptr;
    }
    // Not blocking (a FIFO put in the folder would hold the worker until a writer came) and
    // not following a link; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        error = describeErrno(errno);
        return nullptr;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return nullptr;
    }
    const int copy = sealedCopy(fd, path, error);
    ::close(fd);
    if (copy < 0) {
        return nullptr;
    }
    return std::make_unique<PosixImage>(copy);
}

std::string PosixCoreLauncher::sha256(Image& image, std::string& error)
{
    const int fd = static_cast<PosixImage&>(image).fd();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
        error = "SHA-256 unavailable";
        return {};
    }
    unsigned char buffer[8192];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = describeErrno(errno);
            return {};
        }
        if (n == 0) {
            break;
        }
        EVP_DigestUpdate(ctx.get(), buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    return lowerHex(digest, length);
}

std::unique_ptr<CoreLauncher::Child> PosixCoreLauncher::launch(Image& image, const std::string& path,
    const std::string& arg, const RequestCaller& runAs, LineSink stderrLines, std::string& error)
{
    if (path.find('\0') != std::string::npos || arg.find('\0') != std::string::npos) {
        error = "path or argument contains a NUL character";
        return nullptr;
    }
    // A service run by root starts the core as the caller, so what the core does (the files
    // it writes above all) is the caller's; one run by a user starts it as that user.
    std::string identityError;
    const std::optional<CoreIdentity> identity = identityFor(runAs, identityError);
    if (!identityError.empty()) {
        error = identityError;
        return nullptr;
    }
    int stderrPipe[2];
    int reportPipe[2];
    if (::pipe2(stderrPipe, O_CLOEXEC) != 0) {
        error = describeErrno(errno);
        return nullptr;
    }
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        error = describeErrno(errno);
        ::close(stderrPipe[0]);
        ::close(stderrPipe[1]);
        return nullptr;
    }
    const CoreSurroundings surroundings(identity ? identity->uid : ::geteuid());
    const ExecPlan plan{static_cast<PosixImage&>(image).fd(), stderrPipe[1], reportPipe[1], path.c_str(), arg.c_str(),
        identity ? &*identity : nullptr, &surroundings, ::getpid()};
    const pid_t pid = ::fork();
    if (pid == 0) {
        execCore(plan);
    }
    const int forkError = errno;
    ::close(stderrPipe[1]);
    ::close(reportPipe[1]);
    if (pid < 0) {
        ::close(stderrPipe[0]);
        ::close(reportPipe[0]);
        error = describeErrno(forkError);
        return nullptr;
    }
    // The report pipe closes on a successful exec; otherwise it carries the exec's errno.
    int execError = 0;
    ssize_t n = 0;
    while ((n = ::read(reportPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(reportPipe[0]);
    if (n == sizeof execError) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(stderrPipe[0]);
        error = describeErrno(execError);
        return nullptr;
    }
    auto child = std::make_unique<PosixChild>(pid);
    try {
        child->watch();
        std::thread(readLines, stderrPipe[0], std::move(stderrLines)).detach();
    } catch (const std::system_error& e) {
        // The failure is answered; the core must not run on untracked.
        child->terminateAndWait();
        ::close(stderrPipe[0]);
        error = e.what();
        return nullptr;
    }
    return child;
}

}  // namespace veskar::service
