#pragma once

// Shared pieces of the live helper service tests: where the test core lies, waiting for log
// lines, a raw HTTP client, a folder for a socket file, and whether a process still runs.

#include "service/hub/HttpServer.h"
#include "service/hub/LogRing.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace veskar::service::test {

using Endpoint = HttpServer::Endpoint;

/// The Host a client names for the listener.
inline std::string hostOf(const Endpoint& endpoint)
{
#ifdef _WIN32
    return "127.0.0.1:" + std::to_string(endpoint.port());
#else
    (void)endpoint;
    return "localhost";
#endif
}

#ifndef _WIN32
/// A folder of its own for a listener's socket file, removed with what is in it at the end.
class SocketFolder {
public:
    SocketFolder()
    {
        char name[] = "/tmp/veskar-helper-test-XXXXXX";
        if (::mkdtemp(name)) {
            m_folder = name;
        }
    }
    ~SocketFolder()
    {
        if (!m_folder.empty()) {
            ::unlink(path().c_str());
            ::rmdir(m_folder.c_str());
        }
    }
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;

    const std::string& folder() const { return m_folder; }
    /// The socket file's path in it.
    std::string path() const { return m_folder + "/helper.sock"; }

private:
    std::string m_folder;
};
#endif

inline std::string ownFolder()
{
    return parentFolder(ownExecutablePath(), nativePathRules());
}

inline std::string inOwnFolder(const std::string& name)
{
    return ownFolder() + (nativePathRules() == PathRules::windows ? "\\" : "/") + name;
}

inline std::string testCorePath()
{
    return inOwnFolder(VESKAR_TEST_CORE_NAME);
}

/// Waits until the condition holds; the time limit only keeps a broken build from hanging.
inline bool waitUntil(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) {
        ++n;
    }
    return n;
}

/// Process ids the test cores reported, in order.
inline std::vector<long> reportedPids(const std::string& logs)
{
    std::vector<long> pids;
    const std::regex pid("pid=([0-9]+)");
    for (std::sregex_iterator it(logs.begin(), logs.end(), pid), end; it != end; ++it) {
        pids.push_back(std::stol((*it)[1]));
    }
    return pids;
}

inline bool processRuns(long pid)
{
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        return false;
    }
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
#endif
}

#ifndef _WIN32
/// A line of /proc/<pid>/status after its name, without the blanks around it.
inline std::string statusField(long pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            const std::size_t first = line.find_first_not_of(" \t", name.size() + 1);
            const std::size_t last = line.find_last_not_of(" \t");
            return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
        }
    }
    return {};
}
#endif

struct Reply {
    int status = 0;
    std::optional<std::string> contentType;
    std::string body;
};

/// One keep-alive connection that sends requests exactly as written. A server that neither
/// answers nor closes makes a read fail after a while instead of hanging the test; that limit
/// only keeps a broken build from hanging.
class RawHttpClient {
public:
    /// Connects at once, or (connectNow false) only holds the socket until connect().
    explicit RawHttpClient(Endpoint endpoint, bool connectNow = true)
        : m_socket(m_io, endpoint.protocol()), m_endpoint(std::move(endpoint))
    {
        if (connectNow) {
            connect();
        }
    }

    void connect() { m_socket.connect(m_endpoint); }

    HttpServer::Protocol::socket& socket() { return m_socket; }

    Reply send(const std::string& raw, bool head = false)
    {
        write(raw);
        return receive(head);
    }

    /// Sends bytes without reading anything.
    void write(const std::string& raw) { boost::asio::write(m_socket, boost::asio::buffer(raw)); }

    /// Reads one reply.
    Reply receive(bool head = false)
    {
        namespace http = boost::beast::http;
        http::response_parser<http::string_body> parser;
        parser.skip(head);
        parser.body_limit(1 << 20);
        const boost::system::error_code ec = waitFor([&](auto done) {
            http::async_read(m_socket, m_buffer, parser, [done](boost::system::error_code e, std::size_t) { done(e); });
        });
        if (ec) {
            throw boost::system::system_error(ec);
        }
        Reply reply;
        const auto& message = parser.get();
        reply.status = static_cast<int>(message.result_int());
        if (message.find(http::field::content_type) != message.end()) {
            reply.contentType = std::string(message[http::field::content_type]);
        }
        reply.body = message.body();
        return reply;
    }

    /// Whether the server ends the connection without sending another byte.
    bool endsWithoutAnswer()
    {
        char byte = 0;
        const boost::system::error_code ec = waitFor([&](auto done) {
            m_socket.async_read_some(boost::asio::buffer(&byte, 1),
                [done](boost::system::error_code e, std::size_t) { done(e); });
        });
        return ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset;
    }

private:
    // Runs one read to its end, or gives "timed out" when it has not ended within the limit.
    template<typename Start> boost::system::error_code waitFor(Start start)
    {
        auto result = std::make_shared<std::optional<boost::system::error_code>>();
        start([result](boost::system::error_code ec) { *result = ec; });
        m_io.restart();
        m_io.run_for(std::chrono::seconds(30));
        if (!*result) {
            boost::system::error_code ignored;
            m_socket.close(ignored);
            m_io.restart();
            m_io.run();
            return boost::asio::error::timed_out;
        }
        return **result;
    }

    boost::asio::io_context m_io;
    HttpServer::Protocol::socket m_socket;
    Endpoint m_endpoint;
    boost::beast::flat_buffer m_buffer;
};

#ifndef _WIN32
/// Whether the server has read everything the client sent: a Unix socket's bytes count against
/// their sender until the reader has taken them.
inline bool allRead(RawHttpClient& client)
{
    int unread = 0;
    return ::ioctl(client.socket().native_handle(), SIOCOUTQ, &unread) == 0 && unread == 0;
}
#endif

inline std::string requestText(const std::string& method, const std::string& target, const Endpoint& at,
    const std::string& extraHeaders = {}, const std::string& body = {})
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: " + hostOf(at) + "\r\n" + extraHeaders;
    if (!body.empty() || method == "POST") {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "\r\n" + body;
}

inline std::string jsonEscape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

inline std::string startBody(const std::string& path, const std::string& arg)
{
    return "{\"path\":\"" + jsonEscape(path) + "\",\"arg\":\"" + jsonEscape(arg) + "\"}";
}

}  // namespace veskar::service::test
