#pragma once

// Real peers for the stand-in core's process tests: the application's loopback socket with the
// core process behind it, a small HTTP server, and plain socket helpers. Every wait is bounded
// and ends as soon as the peer is ready.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace veskar::standin::testing {

constexpr std::chrono::milliseconds kPeerTimeout{10000};

inline int listenLoopback(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

/// A loopback port that nothing listens on (bound by the system, then released).
inline int closedPort()
{
    int port = 0;
    ::close(listenLoopback(port));
    return port;
}

inline bool waitReadable(int fd, std::chrono::milliseconds timeout)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

inline int connectLoopback(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline void sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        auto n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            throw std::runtime_error("send failed");
        sent += static_cast<std::size_t>(n);
    }
}

/// Reads until the peer closes (or the time-out passes).
inline std::string readAll(int fd)
{
    std::string data;
    char chunk[4096];
    while (waitReadable(fd, kPeerTimeout)) {
        auto n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    return data;
}

inline std::string readExactly(int fd, std::size_t size)
{
    std::string data;
    char chunk[512];
    while (data.size() < size && waitReadable(fd, kPeerTimeout)) {
        auto n = ::recv(fd, chunk, std::min(sizeof chunk, size - data.size()), 0);
        if (n <= 0)
            break;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    return data;
}

/// Starts a program with arguments and extra environment entries; returns its process id.
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

/// Waits for a process to end; kills it when it does not within the time-out. Returns its
/// exit code, or -1 when it had to be killed.
inline int waitForExit(pid_t pid, std::chrono::milliseconds timeout = kPeerTimeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

/// Plays the application: listens on a loopback port, starts the core with that port and
/// exchanges JSON lines with it.
class AppSocket {
public:
    explicit AppSocket(const std::string& corePath, const std::vector<std::string>& environment = {})
    {
        int port = 0;
        m_server = listenLoopback(port);
        m_pid = spawn({corePath, std::to_string(port)}, environment);
        if (!waitReadable(m_server, kPeerTimeout))
            throw std::runtime_error("the core did not connect");
        m_connection = ::accept(m_server, nullptr, nullptr);
    }
    ~AppSocket()
    {
        closeConnection();
        if (m_pid > 0)
            waitForExit(m_pid);
        ::close(m_server);
    }

    void sendLine(const std::string& line) { sendAll(m_connection, line + "\n"); }

    /// Sends a request and returns its reply object; events that arrive before it are kept.
    nlohmann::json request(const std::string& method, const nlohmann::json& data = nullptr)
    {
        std::string id = method + "#" + std::to_string(++m_counter);
        nlohmann::ordered_json line = {{"method", method}, {"data", data}, {"default-value", ""}, {"id", id}};
        sendLine(line.dump());
        return waitFor([&](const nlohmann::json& reply) { return reply["id"] == id; });
    }

    /// The data of a request's reply.
    nlohmann::json call(const std::string& method, const nlohmann::json& data = nullptr)
    {
        return request(method, data)["data"];
    }

    /// Waits for an event (the parsed AppMessage) that matches; earlier ones are looked at first.
    nlohmann::json waitForEvent(const std::function<bool(const nlohmann::json&)>& match)
    {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (match(*it)) {
                auto found = *it;
                m_events.erase(it);
                return found;
            }
        }
        for (;;) {
            auto reply = readReply();
            if (reply["method"] == "message" && reply["id"].is_null()) {
                auto event = nlohmann::json::parse(reply["data"].get<std::string>());
                if (match(event))
                    return event;
                m_events.push_back(event);
            }
        }
    }

    /// Reads one raw line (without its line feed).
    std::string readLine()
    {
        for (;;) {
            auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            auto chunk = readChunk();
            if (chunk.empty())
                throw std::runtime_error("the core closed the connection");
            m_buffer += chunk;
        }
    }

    /// One read of whatever the core has sent ("" at its end).
    std::string readChunk()
    {
        if (!waitReadable(m_connection, kPeerTimeout))
            throw std::runtime_error("the core did not answer in time");
        char chunk[65536];
        auto n = ::recv(m_connection, chunk, sizeof chunk, 0);
        return n > 0 ? std::string(chunk, static_cast<std::size_t>(n)) : std::string();
    }

    void closeConnection()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }

    /// Waits for the core to end and returns its exit code.
    int exitCode()
    {
        int code = waitForExit(m_pid);
        m_pid = -1;
        return code;
    }

private:
    nlohmann::json waitFor(const std::function<bool(const nlohmann::json&)>& match)
    {
        for (;;) {
            auto reply = readReply();
            if (reply["method"] == "message" && reply["id"].is_null()) {
                m_events.push_back(nlohmann::json::parse(reply["data"].get<std::string>()));
                continue;
            }
            if (match(reply))
                return reply;
        }
    }

    nlohmann::json readReply() { return nlohmann::json::parse(readLine()); }

    int m_server = -1;
    int m_connection = -1;
    pid_t m_pid = -1;
    int m_counter = 0;
    std::string m_buffer;
    std::vector<nlohmann::json> m_events;
};

/// A server on a loopback port that serves its connections one after another on a thread of
/// its own. A subclass starts it with its handler and stops it in its destructor.
class LoopbackServer {
public:
    int port() const { return m_port; }
    /// The requests that were answered.
    int requests() const { return m_requests; }

protected:
    LoopbackServer() { m_listener = listenLoopback(m_port); }
    ~LoopbackServer() { ::close(m_listener); }

    /// Serves every connection with `handle`, which may count an answered request; the
    /// connection is closed after it.
    void start(std::function<void(int client)> handle)
    {
        m_thread = std::thread([this, handle = std::move(handle)] {
            for (;;) {
                int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    return;
                handle(client);
                ::close(client);
            }
        });
    }
    void stop()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<int> m_requests{0};

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

/// A small HTTP server on loopback that answers every request with one page (and the extra
/// header lines given, each ending in CRLF).
class PageServer : public LoopbackServer {
public:
    explicit PageServer(std::string page, std::string extraHeaders = {})
        : m_page(std::move(page)), m_extraHeaders(std::move(extraHeaders))
    {
        start([this](int client) { answer(client); });
    }
    ~PageServer() { stop(); }

private:
    void answer(int client)
    {
        std::string head;
        char chunk[1024];
        while (head.find("\r\n\r\n") == std::string::npos && waitReadable(client, kPeerTimeout)) {
            auto n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            head.append(chunk, static_cast<std::size_t>(n));
        }
        if (head.find("\r\n\r\n") == std::string::npos)
            return;
        ++m_requests;
        std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(m_page.size()) + "\r\n" +
            m_extraHeaders + "Connection: close\r\n\r\n" + m_page;
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    std::string m_page;
    std::string m_extraHeaders;
};

}  // namespace veskar::standin::testing
