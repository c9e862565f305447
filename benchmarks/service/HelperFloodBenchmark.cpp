// The helper's /ping, each on a connection of its own as the application makes them, on a
// quiet helper and while a process of another user has opened 2,000 connections at the helper
// (argument 0), or keeps 2,000 open by opening a new one for each the helper closes (argument
// 1). The goal: under the flood of 2,000 within 2x of the quiet figure. The flood runs under
// another user, which needs root; without it the benchmark says so.

#include "service/hub/CoreLauncher.h"
#include "service/hub/HelperService.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace veskar::service;

constexpr int kFloodConnections = 2000;
constexpr uid_t kForeignUser = 65534;

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One /ping on a fresh connection; the whole answer, or empty.
std::string ping(std::uint16_t port)
{
    const int fd = connectTo(port);
    if (fd < 0) {
        return {};
    }
    const std::string request =
        "GET /ping HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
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

// In a child running as another user: opens kFloodConnections at the port and, with
// `reopen`, a new one for each the helper closes. Ends with its parent.
pid_t startFlood(std::uint16_t port, bool reopen)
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
    if (::setgid(kForeignUser) != 0 || ::setuid(kForeignUser) != 0) {
        ::_exit(1);
    }
    std::vector<pollfd> sockets;
    for (int i = 0; i < kFloodConnections; ++i) {
        const int fd = connectTo(port);
        if (fd >= 0) {
            sockets.push_back({fd, POLLIN, 0});
        }
    }
    [[maybe_unused]] const auto written = ::write(ready[1], "r", 1);
    ::close(ready[1]);
    for (;;) {
        if (::poll(sockets.data(), sockets.size(), 1000) < 0) {
            continue;
        }
        for (pollfd& socket : sockets) {
            if (socket.revents != 0) {
                ::close(socket.fd);
                socket.fd = reopen ? connectTo(port) : -1;
                socket.revents = 0;
            }
        }
    }
}

struct Helper {
    Helper()
    {
        HelperSettings settings{"", true, "service_benchmark", true};
        service = std::make_unique<HelperService>(HelperConfig::fromTexts("", "", "bench"), settings, *launcher,
            parentFolder(ownExecutablePath(), PathRules::posix));
        std::string failure;
        if (!service->listen(failure)) {
            throw std::runtime_error(failure);
        }
        service->serve(defaultWorkerCount());
    }

    std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    std::unique_ptr<HelperService> service;
};

void pingLoop(benchmark::State& state, std::uint16_t port)
{
    for (auto _ : state) {
        const std::string answer = ping(port);
        if (answer.find("\r\n\r\nbench") == std::string::npos) {
            state.SkipWithError("/ping was not answered");
            return;
        }
    }
}

void BM_PingQuiet(benchmark::State& state)
{
    Helper helper;
    pingLoop(state, helper.service->port());
}

void BM_PingUnderForeignFlood(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("the flood needs another user, which only root can take");
        return;
    }
    Helper helper;
    const pid_t flood = startFlood(helper.service->port(), state.range(0) != 0);
    if (flood < 0) {
        state.SkipWithError("the flood did not start");
        return;
    }
    pingLoop(state, helper.service->port());
    ::kill(flood, SIGKILL);
    ::waitpid(flood, nullptr, 0);
}

BENCHMARK(BM_PingQuiet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PingUnderForeignFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
