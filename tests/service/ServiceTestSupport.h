#pragma once

// Shared pieces of the live helper service tests: where the test core lies, waiting for log
// lines, a raw HTTP client, and whether a process still runs.

#include "service/hub/LogRing.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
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
#endif

namespace veskar::test {

inline std::string ownFolder()
{
    return parentFolder(ownExecutablePath(), nativePathRules());
}

inline std::string inOwnFolder(const std::string& name)
{
    return ownFolder() + (nativePathRules() == PathRules::Windows ? "\\" : "/") + name;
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

struct Reply {
    int status = 0;
    std::optional<std::string> contentType;
    std::string body;
};

/// One keep-alive connection that sends requests exactly as written.
class RawHttpClient {
public:
    explicit RawHttpClient(std::uint16_t port)
        : m_socket(m_io)
    {
        m_socket.connect({boost::asio::ip::address_v4::loopback(), port});
    }

    Reply send(const std::string& raw, bool head = false)
    {
        boost::asio::write(m_socket, boost::asio::buffer(raw));
        namespace http = boost::beast::http;
        http::response_parser<http::string_body> parser;
        parser.skip(head);
        parser.body_limit(1 << 20);
        http::read(m_socket, m_buffer, parser);
        Reply reply;
        const auto& message = parser.get();
        reply.status = static_cast<int>(message.result_int());
        if (message.find(http::field::content_type) != message.end()) {
            reply.contentType = std::string(message[http::field::content_type]);
        }
        reply.body = message.body();
        return reply;
    }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    boost::beast::flat_buffer m_buffer;
};

inline std::string requestText(const std::string& method, const std::string& target,
    std::uint16_t port, const std::string& extraHeaders = {}, const std::string& body = {})
{
    std::string text = method + " " + target
        + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + extraHeaders;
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

}  // namespace veskar::test
