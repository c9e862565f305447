// The helper's /ping, each on a connection of its own as the application makes them, on a
// quiet helper; while a process of a user the helper does not answer has opened 2,000
// connections at the helper (argument 0), or keeps 2,000 open by opening a new one for each the
// helper closes (argument 1); while 25 processes of that user hold 19,000 descriptors each;
// while another process of the application's own user holds its whole share of sessions
// trickling a header (BM_PingUnderOwnTrickle/0) or a body (/1), opening a new one for each the
// helper ends; while two other allowed users hold 40 sessions each trickling a body; and while
// two other allowed users keep 1,000 connections open from 8 processes, silent
// (BM_PingUnderOtherUsersConnections/0) or opening a new one for each the helper closes (/1).
// The goal: under each load within 2x of the quiet figure, no call near the application's 2 s
// time-out (the counter max_ms) and none lost (the counter lost: closed unanswered). The loads
// of other users need root; without it the benchmark says so. The socket file is opened to
// every user here, so the flood reaches the helper's own check (with the file's usual rights
// their connections fail at once).

#include "service/hub/CoreLauncher.h"
#include "service/hub/HelperService.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace veskar::service;

constexpr int kFloodConnections = 2000;
constexpr int kDescriptorHolders = 25;
constexpr int kDescriptorsEach = 19000;
// A user the helper does not answer, for the loads of other users; none of the allowed ones.
constexpr uid_t kForeignUser = 65532;
// Two users the helper answers besides the benchmark's own, for the loads of allowed users.
constexpr uid_t kAllowedUsers[] = {65534, 65533};
static_assert(std::find(std::begin(kAllowedUsers), std::end(kAllowedUsers), kForeignUser) == std::end(kAllowedUsers));
constexpr int kTricklersPerAllowedUser = 40;
// Processes of each allowed user keeping connections open, and the connections each keeps.
constexpr int kHoldersPerAllowedUser = 4;
constexpr int kConnectionsPerHolder = 125;
constexpr auto kTricklePause = std::chrono::milliseconds(100);
const std::string kHeaderTrickle = "GET /ping HTTP/1.1\r\nHost: localhost\r\nX-Slow: ";
const std::string kBodyTrickle =
    "POST /start HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: 65536\r\n\r\n";

int connectTo(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One /ping on a fresh connection; the whole answer, or empty.
std::string ping(const std::string& path)
{
    const int fd = connectTo(path);
    if (fd < 0) {
        return {};
    }
    const std::string request = "GET /ping HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    std::string answer;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[1024];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

// Forks a child that becomes the other user and runs `load`, which writes one byte to `ready`
// once its load stands and then keeps it. The child ends with its parent.
pid_t startForeign(const std::function<void(int ready)>& load, rlim_t descriptors = 0, uid_t user = kForeignUser)
{
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(ready[1]);
        char byte = 0;
        const bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return started ? pid : -1;
    }
    ::close(ready[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (descriptors > 0) {
        const rlimit limit{descriptors, descriptors};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            ::_exit(1);
        }
    }
    if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
        ::_exit(1);
    }
    load(ready[1]);
    ::_exit(0);
}

// Opens `count` connections at the socket and, with `reopen`, a new one for each the helper
// closes.
void flood(const std::string& path, int count, bool reopen, int ready)
{
    std::vector<pollfd> sockets;
    for (int i = 0; i < count; ++i) {
        const int fd = connectTo(path);
        if (fd >= 0) {
            sockets.push_back({fd, POLLIN, 0});
        }
    }
    [[maybe_unused]] const auto written = ::write(ready, "r", 1);
    ::close(ready);
    for (;;) {
        if (::poll(sockets.data(), sockets.size(), 1000) < 0) {
            continue;
        }
        for (pollfd& socket : sockets) {
            if (socket.revents != 0) {
                ::close(socket.fd);
                socket.fd = reopen ? connectTo(path) : -1;
                socket.revents = 0;
            }
        }
    }
}

// Holds `count` connections that send `head` and then one more byte every kTricklePause,
// opening a new one for each the helper ends.
void trickle(const std::string& path, int count, const std::string& head, int ready)
{
    const auto open = [&] {
        const int fd = connectTo(path);
        if (fd >= 0) {
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        }
        return fd;
    };
    std::vector<pollfd> sockets;
    for (int i = 0; i < count; ++i) {
        sockets.push_back({open(), POLLIN, 0});
    }
    [[maybe_unused]] const auto written = ::write(ready, "r", 1);
    ::close(ready);
    for (;;) {
        ::poll(sockets.data(), sockets.size(), static_cast<int>(kTricklePause.count()));
        for (pollfd& socket : sockets) {
            if (socket.fd < 0 || socket.revents != 0) {
                if (socket.fd >= 0) {
                    ::close(socket.fd);
                }
                socket.fd = open();
                socket.revents = 0;
            } else {
                ::send(socket.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
    }
}

// Holds kDescriptorsEach descriptors until ended.
void holdDescriptors(int ready)
{
    const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (int i = 1; i < kDescriptorsEach && file >= 0; ++i) {
        if (::dup(file) < 0) {
            ::_exit(1);
        }
    }
    [[maybe_unused]] const auto written = ::write(ready, "r", 1);
    ::close(ready);
    for (;;) {
        ::pause();
    }
}

struct Helper {
    Helper()
    {
        char name[] = "/tmp/veskar-helper-benchmark-XXXXXX";
        if (!::mkdtemp(name)) {
            throw std::runtime_error("no folder for the socket");
        }
        folder = name;
        HelperSettings settings{"", true, "service_benchmark", true};
        settings.socketPath = path();
        settings.userAllowed = [own = ownUser()](const std::string& user) {
            if (user == own) {
                return true;
            }
            for (const uid_t allowed : kAllowedUsers) {
                if (user == std::to_string(allowed)) {
                    return true;
                }
            }
            return false;
        };
        service = std::make_unique<HelperService>(HelperConfig::fromTexts("", "", "bench"), settings, *launcher,
            parentFolder(ownExecutablePath(), PathRules::posix));
        std::string failure;
        if (!service->listen(failure)) {
            throw std::runtime_error(failure);
        }
        ::chmod(folder.c_str(), 0755);
        ::chmod(path().c_str(), 0666);
        service->serve(defaultWorkerCount());
    }

    ~Helper()
    {
        service.reset();
        ::rmdir(folder.c_str());
    }

    std::string path() const { return folder + "/helper.sock"; }

    std::string folder;
    std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    std::unique_ptr<HelperService> service;
};

void pingLoop(benchmark::State& state, const std::string& path)
{
    double slowest = 0;
    int lost = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        const std::string answer = ping(path);
        slowest = std::max(slowest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        if (answer.find("\r\n\r\nbench") == std::string::npos) {
            ++lost;
        }
    }
    state.counters["max_ms"] = slowest;
    state.counters["lost"] = lost;
}

void stop(const std::vector<pid_t>& children)
{
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
    }
    for (const pid_t child : children) {
        ::waitpid(child, nullptr, 0);
    }
}

void BM_PingQuiet(benchmark::State& state)
{
    Helper helper;
    pingLoop(state, helper.path());
}

void BM_PingUnderForeignFlood(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("the flood needs another user, which only root can take");
        return;
    }
    Helper helper;
    const std::string path = helper.path();
    const bool reopen = state.range(0) != 0;
    const pid_t child = startForeign([&](int ready) { flood(path, kFloodConnections, reopen, ready); });
    if (child < 0) {
        state.SkipWithError("the flood did not start");
        return;
    }
    pingLoop(state, path);
    stop({child});
}

void BM_PingUnderForeignDescriptors(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("the descriptors need another user, which only root can take");
        return;
    }
    Helper helper;
    std::vector<pid_t> children;
    for (int i = 0; i < kDescriptorHolders; ++i) {
        const pid_t child = startForeign(holdDescriptors, kDescriptorsEach + 64);
        if (child < 0) {
            stop(children);
            state.SkipWithError("the descriptors could not be taken");
            return;
        }
        children.push_back(child);
    }
    pingLoop(state, helper.path());
    stop(children);
}

void BM_PingUnderOwnTrickle(benchmark::State& state)
{
    Helper helper;
    const std::string path = helper.path();
    const std::string& head = state.range(0) == 0 ? kHeaderTrickle : kBodyTrickle;
    const auto share = static_cast<int>(HttpServer::Limits{}.maxSessionsPerPeer);
    const pid_t child = startForeign([&](int ready) { trickle(path, share, head, ready); }, 0, ::geteuid());
    if (child < 0) {
        state.SkipWithError("the trickle did not start");
        return;
    }
    pingLoop(state, path);
    stop({child});
}

void BM_PingUnderOtherUsersBodies(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("the trickle needs other users, which only root can take");
        return;
    }
    Helper helper;
    const std::string path = helper.path();
    std::vector<pid_t> children;
    for (const uid_t user : kAllowedUsers) {
        const pid_t child =
            startForeign([&](int ready) { trickle(path, kTricklersPerAllowedUser, kBodyTrickle, ready); }, 0, user);
        if (child < 0) {
            stop(children);
            state.SkipWithError("the trickle did not start");
            return;
        }
        children.push_back(child);
    }
    pingLoop(state, path);
    stop(children);
}

void BM_PingUnderOtherUsersConnections(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("the connections need other users, which only root can take");
        return;
    }
    Helper helper;
    const std::string path = helper.path();
    const bool reopen = state.range(0) != 0;
    std::vector<pid_t> children;
    for (const uid_t user : kAllowedUsers) {
        for (int i = 0; i < kHoldersPerAllowedUser; ++i) {
            const pid_t child =
                startForeign([&](int ready) { flood(path, kConnectionsPerHolder, reopen, ready); }, 0, user);
            if (child < 0) {
                stop(children);
                state.SkipWithError("the connections could not be opened");
                return;
            }
            children.push_back(child);
        }
    }
    pingLoop(state, path);
    stop(children);
}

BENCHMARK(BM_PingQuiet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PingUnderForeignFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PingUnderForeignDescriptors)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PingUnderOwnTrickle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PingUnderOtherUsersBodies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PingUnderOtherUsersConnections)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
