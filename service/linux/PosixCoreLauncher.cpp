#include "service/linux/PosixCoreLauncher.h"

#include "service/hub/StderrLineSplitter.h"

#include <openssl/evp.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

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

// In the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execCore(int exeFd, int stderrFd, int reportFd, const char* path, const char* arg)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (::dup2(stderrFd, STDERR_FILENO) >= 0) {
        // Everything else the service holds open (listener, connections, other pipes) stays
        // with the service; the two kept descriptors close on exec.
        const int low = std::min(exeFd, reportFd);
        const int high = std::max(exeFd, reportFd);
        closeRange(3, low - 1);
        closeRange(low + 1, high - 1);
        closeRange(high + 1, 0x7fffffff);
        char* const argv[] = {const_cast<char*>(path), const_cast<char*>(arg), nullptr};
        ::fexecve(exeFd, argv, environ);
    }
    const int code = errno;
    [[maybe_unused]] const auto written = ::write(reportFd, &code, sizeof code);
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    const std::string& arg, LineSink stderrLines, std::string& error)
{
    if (path.find('\0') != std::string::npos || arg.find('\0') != std::string::npos) {
        error = "path or argument contains a NUL character";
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
    const int exeFd = static_cast<PosixImage&>(image).fd();
    const pid_t pid = ::fork();
    if (pid == 0) {
        execCore(exeFd, stderrPipe[1], reportPipe[1], path.c_str(), arg.c_str());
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
